#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kalvio::test {

struct FtpServerOptions {
    QString userRoot;                                  // home of the user login; "" for none
    QString loginFolder;    // "a/b": the user logs in to userRoot/a/b, seen as "/a/b", and may write only there
    QString user = QStringLiteral("author");
    QString password = QStringLiteral("Corr3ct-Horse"); // never given on the command line
    QString anonymousRoot;                             // home of the anonymous login; "" for none
    bool anonymousWrite = false;
    bool tls = false;       // offer TLS with a new self-signed certificate
    QString certificate;    // with tls: a PEM file (key, server certificate, chain) to serve instead
    bool mlsd = true;       // false: LIST only
    bool log = false;       // keep a log of every command and reply (logText)
    bool tap = false;       // also listen on a forwarder that records what clients send (tapped)
};

// Debian's pyftpdlib (run by Debian's own Python) on 127.0.0.1, on a free port. Needs no event
// loop; usable from tests and benchmarks.
class FtpServer {
public:
    explicit FtpServer(FtpServerOptions options);
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    // Starts the server and waits until it accepts connections; false (with the reason) when
    // it did not come up.
    bool start(QString* error = nullptr);
    void stop();
    // Ends the server at once, as a crash would; safe to call from any thread.
    void kill();

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }
    int tapPort() const { return m_tapPort; }
    QString fingerprint() const { return m_fingerprint; } // of the TLS certificate
    const FtpServerOptions& options() const { return m_options; }

    QString logText() const;
    QByteArray tapped() const;

private:
    FtpServerOptions m_options;
    QTemporaryDir m_dir;
    QProcess m_process;
    qint64 m_pid = 0;
    int m_port = 0;
    int m_tapPort = 0;
    QString m_fingerprint;
};

} // namespace kalvio::test
