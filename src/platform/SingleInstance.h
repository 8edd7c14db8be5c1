#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace kalvio {

// One running copy per user. The first copy listens on a local socket; a later copy hands its
// project path (if any) to it and ends.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QObject* parent = nullptr);
    ~SingleInstance() override;

    // When another copy listens at `serverName` (a socket path in a folder of this user's own):
    // sends it the request (and the project path, "" for none) and returns true; this copy must
    // end. Otherwise starts listening there and returns false.
    bool handOverOrListen(const QString& projectPath, const QString& serverName);

signals:
    // A later copy asked this one to come forward, perhaps with a project to open ("" for none).
    // Emitted from the event loop once the request has been answered and its connection closed,
    // so a receiver may run dialogs of its own.
    void activationRequested(const QString& projectPath);

private:
    void onNewConnection();
    QLocalServer* m_server = nullptr;
};

} // namespace kalvio
