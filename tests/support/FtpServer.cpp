/*
 * Runs a Python FTP server script as a child process for tests. start builds the script's
 * arguments from FtpServerOptions, hands the password over in the environment, then reads the
 * child's output line by line until READY, picking up the port, tap port and certificate
 * fingerprint on the way. The private temporary folder holds the TLS material, log and tap files
 * that logText and tapped read back. stop asks the child to end and kills it when it does not; the
 * destructor calls stop, and kill sends SIGKILL to the stored process id without waiting.
 */
#include "support/FtpServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>

namespace kalvio::test {

FtpServer::FtpServer(FtpServerOptions options) : m_options(std::move(options))
{
}

FtpServer::~FtpServer()
{
    stop();
}

bool FtpServer::start(QString* error)
{
    // Every failure stores its reason when asked and stops the child, so a failed start leaves no
    // server running.
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        stop();
        return false;
    };
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    // The script path comes from KALVIO_SOURCE_DIR, fixed when the tests are built.
    QStringList args{QStringLiteral(KALVIO_SOURCE_DIR "/tests/support/FtpServer.py")};
    // The user name is passed only together with --root; without userRoot it has no effect.
    if (!m_options.userRoot.isEmpty())
        args << QStringLiteral("--root") << m_options.userRoot << QStringLiteral("--user") << m_options.user;
    if (!m_options.loginFolder.isEmpty())
        args << QStringLiteral("--login-folder") << m_options.loginFolder;
    if (!m_options.anonymousRoot.isEmpty())
        args << QStringLiteral("--anon-root") << m_options.anonymousRoot;
    if (m_options.anonymousWrite)
        args << QStringLiteral("--anon-write");
    if (m_options.tls)
        args << QStringLiteral("--tls") << m_dir.path();
    // A certificate is passed only when TLS is on; otherwise it is ignored.
    if (m_options.tls && !m_options.certificate.isEmpty())
        args << QStringLiteral("--certificate") << m_options.certificate;
    if (!m_options.mlsd)
        args << QStringLiteral("--no-mlsd");
    if (m_options.log)
        args << QStringLiteral("--log") << m_dir.filePath(QStringLiteral("server.log"));
    if (m_options.tap)
        args << QStringLiteral("--tap") << m_dir.filePath(QStringLiteral("tap.bin"));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The script takes the password from KALVIO_FTP_PASSWORD.
    env.insert(QStringLiteral("KALVIO_FTP_PASSWORD"), m_options.password);
    env.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    m_process.setProcessEnvironment(env);
    // The child's error output goes to the test's own, leaving standard output for the lines
    // parsed below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Debian's own interpreter: the first python3 on the PATH may lack pyftpdlib.
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000))
        return fail(QStringLiteral("/usr/bin/python3 did not start: ") + m_process.errorString());
    // Kept so kill() can signal the process without going through QProcess.
    m_pid = m_process.processId();

    // One 20 s deadline covers every wait, each wait getting only the time that remains.
    QDeadlineTimer deadline(20000);
    QByteArray pending;
    while (!deadline.hasExpired()) {
        // Lines already buffered are read without waiting; a wait that fails means the child ended
        // or the time ran out.
        if (!m_process.canReadLine() && !m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return fail(QStringLiteral("the FTP server ended before it listened"));
        while (m_process.canReadLine()) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            // "PORT 2121" gives m_port 2121; TAP and FINGERPRINT lines are cut the same way after
            // their prefix.
            if (line.startsWith(QLatin1String("PORT ")))
                m_port = line.mid(5).toInt();
            else if (line.startsWith(QLatin1String("TAP ")))
                m_tapPort = line.mid(4).toInt();
            else if (line.startsWith(QLatin1String("FINGERPRINT ")))
                m_fingerprint = line.mid(12);
            else if (line == QLatin1String("READY"))
                return m_port > 0;
        }
    }
    return fail(QStringLiteral("the FTP server did not listen within 20 s"));
}

void FtpServer::stop()
{
    // Nothing to do when no child runs, so the destructor after a stop or failed start does
    // nothing.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    // SIGTERM first, then SIGKILL if the child has not ended within 5 s, with a further 5 s wait.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void FtpServer::kill()
{
    // m_pid stays 0 until a start, so kill before start sends nothing.
    if (m_pid > 0)
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
}

QString FtpServer::logText() const
{
    // Empty when no log exists, e.g. with logging off.
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QByteArray FtpServer::tapped() const
{
    QFile file(m_dir.filePath(QStringLiteral("tap.bin")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace kalvio::test
