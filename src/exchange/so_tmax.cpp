/*
 * Wraps an ATMI client session whose servers are sections of an ini file. SetFileName loads the
 * sections, SetServer picks one and reads its host, port and connect timeout, and SetActive(true)
 * or Connect opens the environment. A call then runs AllocBuf, the Put methods, Call, the Get
 * methods and FreeBuf, all sharing the single buffer in m_buffer. Setup problems appear in a modal
 * error box, and signals report connect, disconnect, calls and buffer changes. Ping checks
 * host:port over plain TCP, apart from the ATMI session.
 */
#include "exchange/so_tmax.h"
#include "common/ScreenFit.h"
#include "common/Dialogs.h"
#include "exchange/Atmi.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTcpSocket>
#include <QVBoxLayout>

namespace {
// The error box of the component (error icon, one OK button).
class TTmaxErrorBox : public QDialog, public ScriptableDialog {
public:
    // Carriage returns become newlines, so the "\r\r" pairs in SetServer's messages show a blank
    // line before the file detail.
    explicit TTmaxErrorBox(const QString &text, QWidget *parent = nullptr) : QDialog(parent), m_text(text)
    {
        setObjectName(QStringLiteral("TmaxErrorBox"));
        setWindowTitle(QStringLiteral("오류"));
        ScreenFit::touchMessageBox(this);
        auto *layout = new QVBoxLayout(this);
        auto *row = new QHBoxLayout;
        auto *icon = new QLabel(this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
        auto *label = new QLabel(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')), this);
        row->addWidget(icon);
        row->addWidget(label, 1);
        layout->addLayout(row);
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        layout->addWidget(buttons);
    }
    ShownDialog describe() const override
    {
        return ShownDialog{objectName(), windowTitle(), {m_text}, {}, QStringLiteral("error"), QStringLiteral("OK")};
    }
    // The box has only OK, so any scripted answer accepts it.
    void applyScriptedAnswer(const QString &) override { setResult(QDialog::Accepted); }
    QString defaultScriptedAnswer() const override { return QStringLiteral("OK"); }

private:
    QString m_text;
};

// Never a null text: an empty value is stored as '' (not NULL).
QString trimmedText(const char *p)
{
    // A null pointer reads as empty. Whitespace and control characters below 0x20 are cut from
    // both ends, so "\tABC \x01" gives "ABC".
    QString s = QString::fromUtf8(p ? p : "");
    qsizetype b = 0, e = s.size();
    while (b < e && (s.at(b).isSpace() || s.at(b).unicode() < 0x20))
        ++b;
    while (e > b && (s.at(e - 1).isSpace() || s.at(e - 1).unicode() < 0x20))
        --e;
    QString out = s.mid(b, e - b);
    if (out.isNull())
        out = QStringLiteral("");
    return out;
}
}

TTMAX::TTMAX(QObject *owner) : QObject(owner), m_probe(new QTcpSocket(this))
{
    setObjectName(QStringLiteral("TMAX"));
}

TTMAX::~TTMAX()
{
    if (m_probe->state() != QAbstractSocket::UnconnectedState)
        m_probe->abort();
}

void TTMAX::SetFileName(const QString &name)
{
    m_askedFile = name;
    // m_askedFile keeps the requested name for the "no file" message. When the path is not an
    // existing file, the early return leaves the previous m_env and m_sections in place.
    m_fileName = (!name.isEmpty() && QFileInfo(name).isFile()) ? name : QString();
    if (m_fileName.isEmpty())
        return;
    m_env = std::make_unique<IniFile>(m_fileName);
    m_sections = m_env->sections();
}

void TTMAX::SetServer(const QString &name)
{
    bool found = false;
    for (const QString &section : m_sections) {
        // Only the section name is upper-cased, so the requested name must already be upper case:
        // section "Prod" matches "PROD" but not "prod".
        if (section.toUpper() == name) {
            found = true;
            break;
        }
    }
    if (!found) {
        // The entry is missing from the file, or there is no file at all, or the file cannot be read whole.
        const QString text = m_env && m_env->unreadable()
            ? QStringLiteral("[%1] TMAX 서버 설정 파일을 읽을 수 없습니다.\r\r(%2: %3)").arg(name, m_fileName, m_env->readError())
            : m_fileName.isEmpty()
            ? QStringLiteral("[%1] TMAX 서버 설정 파일이 없습니다.\r\r(%2)").arg(name, m_askedFile)
            : QStringLiteral("[%1] TMAX 서버 항목이 없습니다.\r\r(%2)").arg(name, m_fileName);
        TTmaxErrorBox box(text,
                          QApplication::activeWindow());
        ExecModal(&box);
        return;
    }
    m_server = name;
    if (m_server.isEmpty()) {
        m_host.clear();
        m_port = -1;
        return;
    }
    // The timeout defaults to 3 seconds and must lie in 1..600. It is stored in milliseconds, so
    // 10 becomes 10000. On a bad value m_server is cleared, which makes OpenEnv, Connect and Ping
    // do nothing.
    int port = -1, connectS = 3;
    QString bad;
    if (!m_env->readIntegerInRange(name, QStringLiteral("TMAX_HOST_PORT"), -1, 1, 65535, &port, &bad)
        || !m_env->readIntegerInRange(name, QStringLiteral("TMAX_CONNECT_TIMEOUT"), 3, 1, 600, &connectS, &bad)) {
        m_server.clear();
        TTmaxErrorBox box(QStringLiteral("[%1] TMAX 서버 설정이 잘못되었습니다.\r\r(%2)").arg(name, bad),
                          QApplication::activeWindow());
        ExecModal(&box);
        return;
    }
    // The host gets no check beyond trimming. An empty host makes Ping return false.
    m_host = m_env->readString(m_server, QStringLiteral("TMAX_HOST_ADDR")).trimmed();
    m_port = port;
    m_connectTimeout = connectS * 1000;
}

void TTMAX::SetActive(bool value)
{
    if (value)
        OpenEnv();
    else
        Disconnect();
}

void TTMAX::OpenEnv()
{
    // Does nothing without a server or while already active. A failed tmaxreadenv is silent here,
    // unlike in Connect.
    if (m_server.isEmpty() || m_active)
        return;
    if (tmaxreadenv(QFile::encodeName(m_fileName).constData(), m_server.toUtf8().constData()) >= 0) {
        m_active = true;
        Q_EMIT OnConnect(this, m_server, m_host, m_port);
    }
}

void TTMAX::Connect()
{
    // Unlike OpenEnv, this runs even when the session is already active.
    if (m_server.isEmpty() || m_fileName.isEmpty() || !QFileInfo::exists(m_fileName))
        return;
    if (tmaxreadenv(QFile::encodeName(m_fileName).constData(), m_server.toUtf8().constData()) >= 0) {
        // Reloads the file's sections. Host and port are not re-read, so OnConnect reports the
        // values from the last SetServer.
        SetFileName(m_fileName);
        m_active = true;
        Q_EMIT OnConnect(this, m_server, m_host, m_port);
        return;
    }
    // The entry cannot be used (a number out of its range, the file changed since): said, not left silent.
    ErrorText = QString::fromUtf8(tpstrerror(gettperrno()));
    TTmaxErrorBox box(ErrorText, QApplication::activeWindow());
    ExecModal(&box);
}

void TTMAX::Disconnect()
{
    if (!m_active)
        return;
    // The signal fires before tpend, so listeners hear of the disconnect while the session is
    // still open.
    Q_EMIT OnDisconnect(this, m_server, m_host, m_port);
    tpend();
    m_active = false;
}

bool TTMAX::Ping()
{
    if (m_server.isEmpty() || m_host.isEmpty() || m_port == -1)
        return false;
    if (m_port <= 0 || m_port > 65535)
        return false;
    // The first abort drops any earlier probe. The wait blocks for up to the timeout (3000 ms if
    // unset), and the second abort closes the connection again.
    m_probe->abort();
    m_probe->connectToHost(m_host, quint16(m_port));
    const bool connected = m_probe->waitForConnected(m_connectTimeout > 0 ? m_connectTimeout : 3000);
    m_probe->abort();
    return connected;
}

bool TTMAX::AllocBuf(int size)
{
    // The requested size is recorded even when allocation fails.
    m_bufSize = size;
    char *old = m_buffer;
    m_buffer = m_buffer ? tprealloc(m_buffer, size) : tpalloc("FIELD", nullptr, size);
    if (!m_buffer && old)
        tpfree(old);  // a refused realloc leaves no buffer behind
    if (!m_buffer)
        return false;
    Q_EMIT OnAllocBuffer(this, m_buffer, size);
    return true;
}

void TTMAX::InitBuf()
{
    // Requires an allocated buffer, since m_buffer is used unchecked. The buffer is cleared at its
    // own size, and then the session is ended.
    auto *fb = reinterpret_cast<FBUF *>(m_buffer);
    fbinit(fb, fbget_fbsize(fb));
    tpend();
}

bool TTMAX::TestStart()
{
    // Only checks that a TPSTART buffer can be allocated. Nothing connects.
    char *p = tpalloc("TPSTART", nullptr, 100);
    if (!p)
        return false;
    tpfree(p);
    return true;
}

int TTMAX::PutStr(const QString &field, const QString &value)
{
    // The Put methods return 0 on success, -1 when no buffer is allocated and -2 when fbput fails.
    // The field id is looked up from the Latin-1 name.
    if (!m_buffer)
        return -1;
    const QByteArray v = value.toUtf8();
    return fbput(reinterpret_cast<FBUF *>(m_buffer), Fldid(field.toLatin1().constData()), v.constData(), 0) < 0
               ? -2
               : 0;
}

int TTMAX::PutInt(const QString &field, int value)
{
    if (!m_buffer)
        return -1;
    // Copying into qint32 gives fbput exactly four bytes.
    const qint32 v = value;
    return fbput(reinterpret_cast<FBUF *>(m_buffer), Fldid(field.toLatin1().constData()),
                 reinterpret_cast<const char *>(&v), 0) < 0
               ? -2
               : 0;
}

int TTMAX::PutDbl(const QString &field, double value)
{
    if (!m_buffer)
        return -1;
    return fbput(reinterpret_cast<FBUF *>(m_buffer), Fldid(field.toLatin1().constData()),
                 reinterpret_cast<const char *>(&value), 0) < 0
               ? -2
               : 0;
}

bool TTMAX::Call(const QString &service)
{
    Q_EMIT OnBeforCall(this, m_server, service);
    m_replyLen = 0;
    // The reply overwrites m_buffer, which may be reallocated. It runs outside any transaction
    // (TPNOTRAN).
    const int rc = tpcall(service.toUtf8().constData(), m_buffer, 0, &m_buffer, &m_replyLen, TPNOTRAN);
    bool ok;
    if (rc >= 0) {
        ok = true;
        ErrorText.clear();
    } else {
        ok = false;
        QString text = QString::fromUtf8(tpstrerror(gettperrno()));
        if (text.trimmed().isEmpty())
            text = QStringLiteral("TMAX Call fail. [%1]").arg(m_server);
        ErrorText = text;
    }
    Q_EMIT OnAfterCall(this, m_server, service, ErrorText);
    return ok;
}

QString TTMAX::GetStr(const QString &field, int occurrence) const
{
    if (!m_buffer)
        return QStringLiteral("");
    return trimmedText(
        fbgetvals(reinterpret_cast<FBUF *>(m_buffer), Fldid(field.toLatin1().constData()), occurrence));
}

int TTMAX::GetInt(const QString &field, int occurrence) const
{
    bool ok = false;
    // Reads the occurrence as trimmed text and parses it. Text that does not parse yields 0, so "
    // 12 " gives 12 and "1,2" gives 0.
    const int v = GetStr(field, occurrence).toInt(&ok);
    return ok ? v : 0;
}

double TTMAX::GetDbl(const QString &field, int occurrence) const
{
    bool ok = false;
    const double v = GetStr(field, occurrence).toDouble(&ok);
    return ok ? v : 0;
}

int TTMAX::Occurrences(const QString &field) const
{
    if (!m_buffer)
        return 0;
    // A negative result from fbkeyoccur is reported as 0 occurrences.
    return qMax(0, fbkeyoccur(reinterpret_cast<FBUF *>(m_buffer), Fldid(field.toLatin1().constData())));
}

void TTMAX::FreeBuf()
{
    // The signal fires even when there is no buffer, passing a null pointer. Resetting m_buffer
    // lets the next AllocBuf use tpalloc instead of tprealloc.
    Q_EMIT OnFreeBuffer(this, m_buffer, m_bufSize);
    if (m_buffer) {
        tpfree(m_buffer);
        m_buffer = nullptr;
    }
}

// Ends the session but leaves m_active and the buffer untouched.
void TTMAX::EndCall() { tpend(); }
