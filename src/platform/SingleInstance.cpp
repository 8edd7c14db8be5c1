#include "platform/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>

namespace kalvio {

Q_LOGGING_CATEGORY(lcInstance, "kalvio.instance")

namespace {

constexpr int kTimeoutMs = 2000;

} // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverOrListen(const QString& projectPath, const QString& serverName)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (socket.waitForConnected(kTimeoutMs)) {
        const QByteArray message = "ACTIVATE\n" + projectPath.toUtf8() + '\n';
        socket.write(message);
        socket.waitForBytesWritten(kTimeoutMs);
        // Wait for the first copy's acknowledgement so the path is not lost when this copy ends.
        socket.waitForReadyRead(kTimeoutMs);
        socket.disconnectFromServer();
        qCInfo(lcInstance) << "Handed over to the running copy";
        return true;
    }
    // Nobody answers: a socket file left behind by a copy that crashed is removed.
    QLocalServer::removeServer(serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(serverName))
        qCWarning(lcInstance) << "Cannot listen for later copies:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QLocalSocket::readyRead, this, [this, client] {
            // The request is two lines: wait until both have arrived.
            if (client->peek(client->bytesAvailable()).count('\n') < 2)
                return;
            const QByteArray command = client->readLine().trimmed();
            const QString path = QString::fromUtf8(client->readLine()).trimmed();
            if (command == "ACTIVATE")
                client->write("OK\n");
            client->flush();
            client->disconnectFromServer();
            if (command != "ACTIVATE")
                return;
            qCInfo(lcInstance).noquote() << "Activated by a later copy; project:" << (path.isEmpty() ? QStringLiteral("(none)") : path);
            // Acted on from the event loop, after this handler has returned: what the request
            // starts may ask questions, and the connection must not go away under them.
            QMetaObject::invokeMethod(this, [this, path] { emit activationRequested(path); }, Qt::QueuedConnection);
        });
    }
}

} // namespace kalvio
