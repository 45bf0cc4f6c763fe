/*
 * A loopback TCP relay that sits between a client and a server port and can break the link at a
 * chosen point around a commit. The constructor binds a system-chosen port and starts one thread
 * in run(), which polls a wake pipe, the listener and both sockets of every accepted pair, passing
 * bytes each way. cutAtNextCommit arms a Cut mode that the thread reads. When the client's stream
 * holds the commit query, the thread cuts there, after a hold callback, by dropping the client, or
 * on the server's answer, and may then refuse a set number of later connections. The destructor
 * stops the thread through the pipe before closing descriptors.
 */
#include "CuttableLink.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <list>
#include <vector>

namespace {
// The simple-protocol query message a client sends to commit: 'Q', length 11, "COMMIT\0".
const QByteArray CommitMessage("Q\0\0\0\x0b" "COMMIT\0", 12);

// Loops because send may write fewer bytes than asked; MSG_NOSIGNAL makes a write to a closed peer
// return an error instead of raising SIGPIPE.
bool writeAll(int fd, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size_t(size), MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

int connectTo(const QString &host, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    // TCP_NODELAY passes small protocol messages on without Nagle delay.
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

// Shutdown before close makes the peer see the end at once; the descriptor becomes -1 so a second
// call does nothing and the relay loop treats that side as gone.
void closeSocket(int *fd)
{
    if (*fd >= 0) {
        ::shutdown(*fd, SHUT_RDWR);
        ::close(*fd);
        *fd = -1;
    }
}

struct Pair {
    int client = -1, server = -1;
    QByteArray tail;          // the client's last bytes, for a message split across reads
    bool dropAnswer = false;  // the commit went through: its answer is dropped and the link cut
    bool holdAnswer = false;  // ... after the step run at a hold
    void close()
    {
        closeSocket(&client);
        closeSocket(&server);
    }
};
}

CuttableLink::CuttableLink(const QString &host, quint16 port) : m_host(host), m_target(port)
{
    // On any failure here no thread is started, which the destructor checks through joinable().
    if (::pipe(m_wake) != 0)
        return;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    // The zeroed address leaves port 0, so the system picks a free port, which getsockname then
    // reads back into m_port.
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0
        || ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(fd);
        return;
    }
    m_port = ntohs(a.sin_port);
    m_listen = fd;
    m_thread = std::thread([this] { run(); });
}

CuttableLink::~CuttableLink()
{
    if (m_thread.joinable()) {
        // Any byte on the wake pipe makes poll return with fds[0] set, and run() leaves its loop.
        const char c = 'x';
        (void)!::write(m_wake[1], &c, 1);
        m_thread.join();
    }
    if (m_listen >= 0)
        ::close(m_listen);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

void CuttableLink::cutAtNextCommit(Cut how, int refused, std::function<void()> atHold)
{
    // Disarming first and arming last means the mode takes effect only once the callback and
    // refusal count are in place.
    m_cut = Cut::None;
    m_atHold = std::move(atHold);
    m_cutDone = false;
    m_refuseAfterCut = refused;
    m_cut = how;
}

void CuttableLink::run()
{
    std::list<Pair> pairs;
    std::vector<char> buf(65536);
    // Drops both sides and makes the next m_refuseAfterCut accepted connections get no server
    // side.
    auto cutHere = [this](Pair &p) {
        p.close();
        m_refuse = m_refuseAfterCut.load();
        m_cutDone = true;
    };
    for (;;) {
        std::vector<pollfd> fds{{m_wake[0], POLLIN, 0}, {m_listen, POLLIN, 0}};
        std::vector<std::pair<Pair *, bool>> owners;  // pair, client side
        for (Pair &p : pairs) {
            fds.push_back({p.client, POLLIN, 0});
            owners.emplace_back(&p, true);
            fds.push_back({p.server, POLLIN, 0});
            owners.emplace_back(&p, false);
        }
        // A failed poll, such as one interrupted by a signal, is simply retried.
        if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0)
            continue;
        if (fds[0].revents)
            break;
        if (fds[1].revents & POLLIN) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c >= 0) {
                Pair p;
                p.client = c;
                // While refusals remain, the accepted client gets no server side and is closed at
                // once.
                if (m_refuse > 0)
                    --m_refuse;
                else
                    p.server = connectTo(m_host, m_target);
                if (p.server < 0)
                    p.close();
                else
                    pairs.push_back(p);
            }
        }
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // owners runs two entries behind fds, which start with the wake pipe and the listener.
            Pair &p = *owners[i - 2].first;
            const bool fromClient = owners[i - 2].second;
            const int from = fromClient ? p.client : p.server;
            // A side already closed earlier in this round is skipped.
            if (from < 0)
                continue;
            const ssize_t n = ::recv(from, buf.data(), buf.size(), 0);
            if (n <= 0) {
                p.close();
                continue;
            }
            if (fromClient) {
                const Cut cut = m_cut;
                if (cut != Cut::None) {
                    // The previous read's tail is put in front so that a commit message split
                    // across two reads is still found.
                    const QByteArray seen = p.tail + QByteArray(buf.data(), int(n));
                    if (seen.contains(CommitMessage)) {
                        // One-shot: clearing the mode means only the first commit seen is acted
                        // on.
                        m_cut = Cut::None;
                        if (cut == Cut::BeforeCommit) {
                            cutHere(p);
                            continue;
                        }
                        if (cut == Cut::HoldCommit) {
                            if (m_atHold)
                                m_atHold();
                            cutHere(p);
                            continue;
                        }
                        if (cut == Cut::ClientGoneBeforeCommit) {
                            closeSocket(&p.client);
                            m_refuse = m_refuseAfterCut.load();
                            m_cutDone = true;
                            continue;
                        }
                        // This mode falls through: the commit is still forwarded to the server and
                        // its answer dropped, with the client already gone.
                        if (cut == Cut::ClientGoneAfterCommitSent) {
                            closeSocket(&p.client);
                            m_refuse = m_refuseAfterCut.load();
                            m_cutDone = true;
                        }
                        // For the remaining modes the commit reaches the server and the link is
                        // cut when the first answer bytes return.
                        p.dropAnswer = true;
                        p.holdAnswer = cut == Cut::HoldAnswer;
                    }
                    // Keeps one byte fewer than the message, 11 of its 12, so a match always needs
                    // new bytes.
                    p.tail = seen.right(CommitMessage.size() - 1);
                }
                if (!writeAll(p.server, buf.data(), n))
                    p.close();
            } else if (p.client < 0) {
                // The program's side is gone: what the server still sends goes nowhere.
            } else if (p.dropAnswer) {
                if (p.holdAnswer && m_atHold)
                    m_atHold();
                cutHere(p);
            } else if (!writeAll(p.client, buf.data(), n)) {
                p.close();
            }
        }
        // Pairs with both sides closed are removed after the round; owners is rebuilt from the
        // list on the next one.
        pairs.remove_if([](const Pair &p) { return p.client < 0 && p.server < 0; });
    }
    for (Pair &p : pairs)
        p.close();
}
