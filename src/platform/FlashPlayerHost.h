#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace kalvio {

// Plays Flash files in the page viewer through Ruffle, the Flash player the build copies into
// every template of TemplateLib. Ruffle loads its WebAssembly and the movie with fetch, which a
// page opened from disk may not use, so both are served over HTTP by a small server on the
// loopback interface. It answers only GET and HEAD for the player page of a file handed to it,
// that file, and the files of Ruffle's folder, all under a random path prefix, and only to
// requests addressed to its own host and port.
class FlashPlayerHost : public QObject {
    Q_OBJECT
public:
    // ruffleFolder holds ruffle.js; "" when the Flash player is not installed, in which case the
    // player page says so instead of playing.
    explicit FlashPlayerHost(QString ruffleFolder, QObject* parent = nullptr);
    ~FlashPlayerHost() override;

    // The folder of ruffle.js in the first template of programDir/TemplateLib that carries it;
    // "" when none does.
    static QString findRuffleFolder(const QString& programDir);

    // The address of the page that plays the file. An empty address when the server cannot
    // listen on the loopback interface.
    QUrl playerPage(const QString& swfPath);
    bool hasPlayer() const { return !m_ruffleFolder.isEmpty(); }

private:
    bool ensureListening();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body, bool head);
    QByteArray pageFor(int id) const;

    QString m_ruffleFolder;
    QTcpServer* m_server = nullptr;
    QString m_token;
    QHash<int, QString> m_files; // id -> Flash file
    QHash<QString, int> m_ids;   // Flash file -> id
};

} // namespace kalvio
