#pragma once
// A TCP link between the program and the test PostgreSQL that a test cuts at a commit, as a failing network or a
// server that goes away would: after the server has committed and answered (the answer never arrives), or before
// the commit reaches the server. The "client gone" cuts end only the program's side, as a network that fails
// between them does: the server's session goes on (committing, or holding its open transaction) until it is ended.
// The "hold" cuts keep the COMMIT (or the server's answer to it) on the link while a given step runs (a server
// stopped at once, say), then cut the connection.
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class CuttableLink {
public:
    enum class Cut {
        None,
        AfterCommit,
        BeforeCommit,
        ClientGoneAfterCommitSent,
        ClientGoneBeforeCommit,
        HoldCommit,  // the COMMIT is held: atHold runs (on the link's thread), then the connection is cut
        HoldAnswer   // the COMMIT goes through, its answer is held: atHold runs, then the connection is cut
    };

    // Listens on 127.0.0.1 (a port of its own) and links every connection to host:port.
    CuttableLink(const QString &host, quint16 port);
    ~CuttableLink();
    CuttableLink(const CuttableLink &) = delete;
    CuttableLink &operator=(const CuttableLink &) = delete;

    bool ok() const { return m_listen >= 0; }
    quint16 port() const { return m_port; }
    // The next COMMIT a client sends cuts its connection as `how` says; the next `refused` connections after the cut
    // are closed as soon as they are taken (the server does not answer yet).
    // atHold is the step run while a hold cut holds its message.
    void cutAtNextCommit(Cut how, int refused = 0, std::function<void()> atHold = {});
    // The next `connections` new connections are closed as soon as they are taken (a server not back yet).
    void refuseNext(int connections) { m_refuse = connections; }
    // The armed cut has happened.
    bool cutDone() const { return m_cutDone; }

private:
    void run();

    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    quint16 m_port = 0;
    QString m_host;
    quint16 m_target = 0;
    std::atomic<Cut> m_cut{Cut::None};
    std::atomic<int> m_refuseAfterCut{0};
    std::atomic<bool> m_cutDone{false};
    std::atomic<int> m_refuse{0};
    std::function<void()> m_atHold;
    std::thread m_thread;
};
