#pragma once
// TTMAX: the one gateway to the central server. Reads tmax.env, probes the entry's host and port, keeps one
// field buffer, puts and gets named fields, makes one synchronous service call at a time.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class IniFile;
class QTcpSocket;

class TTMAX : public QObject {
    Q_OBJECT
public:
    explicit TTMAX(QObject *owner = nullptr);
    ~TTMAX() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name);
    QString Server() const { return m_server; }
    void SetServer(const QString &name);
    bool Active() const { return m_active; }
    void SetActive(bool value);
    QString Host() const { return m_host; }
    int Port() const { return m_port; }
    int ConnectTimeout() const { return m_connectTimeout; }  // milliseconds
    char *Buffer() const { return m_buffer; }
    QStringList Sections() const { return m_sections; }
    QString ErrorText;

    void OpenEnv();
    void Connect();
    void Disconnect();
    bool IsActive() const { return m_active; }
    bool Ping();

    bool AllocBuf(int size);
    bool HasBuf() const { return m_buffer != nullptr; }
    void InitBuf();
    bool TestStart();
    int PutStr(const QString &field, const QString &value);
    int PutInt(const QString &field, int value);
    int PutDbl(const QString &field, double value);
    bool Call(const QString &service);
    QString GetStr(const QString &field, int occurrence) const;
    int GetInt(const QString &field, int occurrence) const;
    double GetDbl(const QString &field, int occurrence) const;
    // Occurrences of a reply field (fbkeyoccur); 0 without a buffer.
    int Occurrences(const QString &field) const;
    void FreeBuf();
    void EndCall();

Q_SIGNALS:
    void OnConnect(TTMAX *Sender, const QString &AServer, const QString &AHost, int APort);
    void OnDisconnect(TTMAX *Sender, const QString &AServer, const QString &AHost, int APort);
    void OnBeforCall(TTMAX *Sender, const QString &AServer, const QString &AService);
    void OnAfterCall(TTMAX *Sender, const QString &AServer, const QString &AService, const QString &Msg);
    void OnFreeBuffer(TTMAX *Sender, char *ABuffer, int ASize);
    void OnAllocBuffer(TTMAX *Sender, char *ABuffer, int ASize);

private:
    QString m_fileName;
    QString m_askedFile;  // the file named, also when it does not exist
    std::unique_ptr<IniFile> m_env;
    bool m_active = false;
    QString m_server;
    QString m_host;
    int m_port = -1;
    int m_connectTimeout = 3000;
    char *m_buffer = nullptr;
    int m_bufSize = 0;
    long m_replyLen = 0;
    QStringList m_sections;
    QTcpSocket *m_probe;
};
