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

    // Per-user socket name below the temporary folder.
    static QString defaultServerName();

    // When another copy listens: sends it the request (and the project path, "" for none) and
    // returns true; this copy must end. Otherwise starts listening and returns false.
    bool handOverOrListen(const QString& projectPath, const QString& serverName = defaultServerName());

signals:
    // A later copy asked this one to come forward, perhaps with a project to open ("" for none).
    void activationRequested(const QString& projectPath);

private:
    void onNewConnection();
    QLocalServer* m_server = nullptr;
};

} // namespace kalvio
