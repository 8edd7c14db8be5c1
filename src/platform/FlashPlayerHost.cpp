/*
 * Serves Flash movies to the preview's web view over a loopback HTTP server. playerPage registers
 * a movie under a small integer id, starts listening on a free port if needed, and returns a URL
 * carrying a random token. onReadyRead answers one GET or HEAD per connection from that registry:
 * the player page, the movie itself, or a file of the ruffle folder. The page loads ruffle.js and
 * the movie by relative URLs, so all three must stay under the same token. Every answer closes its
 * connection.
 */
#include "platform/FlashPlayerHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcFlash, "kalvio.flash")

namespace kalvio {

namespace {

// A request whose header has not ended within 16 KiB is dropped.
constexpr int kMaxRequestHeader = 16 * 1024;

// The content type comes from the extension alone, and the nosniff header makes the browser keep
// to it; unknown names are served as octet-stream.
QByteArray typeOf(const QString& name)
{
    const QString lower = name.toLower();
    if (lower.endsWith(QLatin1String(".js")))
        return "text/javascript; charset=utf-8";
    if (lower.endsWith(QLatin1String(".wasm")))
        return "application/wasm";
    if (lower.endsWith(QLatin1String(".swf")))
        return "application/x-shockwave-flash";
    return "application/octet-stream";
}

// Only the statuses this file answers with have their own text; any other reads Error.
QByteArray statusText(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    default: return "Error";
    }
}

} // namespace

FlashPlayerHost::FlashPlayerHost(QString ruffleFolder, QObject* parent)
    : QObject(parent)
    , m_ruffleFolder(std::move(ruffleFolder))
{
    // 128 random bits: other users of the machine can reach the port, but not guess a path.
    const quint64 a = QRandomGenerator::system()->generate64();
    const quint64 b = QRandomGenerator::system()->generate64();
    // Each half is written as 16 hex digits with leading zeros, so the token is always 32
    // characters.
    m_token = QString::number(a, 16).rightJustified(16, QLatin1Char('0'))
              + QString::number(b, 16).rightJustified(16, QLatin1Char('0'));
}

FlashPlayerHost::~FlashPlayerHost() = default;

// Template folders are tried in name order; the first whose ruffle subfolder holds ruffle.js wins,
// and an empty string means none does.
QString FlashPlayerHost::findRuffleFolder(const QString& programDir)
{
    const QDir library(programDir + QStringLiteral("/TemplateLib"));
    const QStringList templates = library.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& t : templates) {
        const QString folder = library.filePath(t + QStringLiteral("/ruffle"));
        if (QFileInfo::exists(folder + QStringLiteral("/ruffle.js")))
            return folder;
    }
    return {};
}

bool FlashPlayerHost::ensureListening()
{
    // A server that is already listening is reused, so its port and every URL handed out stay
    // valid.
    if (m_server && m_server->isListening())
        return true;
    if (!m_server) {
        m_server = new QTcpServer(this);
        // Each connection deletes itself once it disconnects, and its reads go to onReadyRead
        // together with the socket.
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            }
        });
    }
    // Port 0 lets the system choose a free port, bound to the loopback address only.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        qCWarning(lcFlash) << "The Flash player cannot be served:" << m_server->errorString();
        return false;
    }
    return true;
}

QUrl FlashPlayerHost::playerPage(const QString& swfPath)
{
    if (!ensureListening())
        return {};
    const QString file = QFileInfo(swfPath).absoluteFilePath();
    // Ids start at 1 and grow with the table; 0 means not yet registered, and a file asked for
    // again keeps its first id.
    int id = m_ids.value(file, 0);
    if (id == 0) {
        id = static_cast<int>(m_files.size()) + 1;
        m_files.insert(id, file);
        m_ids.insert(file, id);
    }
    // The trailing slash makes the page's relative movie.swf resolve to /token/play/id/movie.swf
    // and ../../ruffle/ruffle.js to /token/ruffle/ruffle.js.
    return QUrl(QStringLiteral("http://127.0.0.1:%1/%2/play/%3/").arg(m_server->serverPort()).arg(m_token).arg(id));
}

QByteArray FlashPlayerHost::pageFor(int id) const
{
    // The file name is HTML-escaped before it goes into the title and the note.
    const QString name = QFileInfo(m_files.value(id)).fileName().toHtmlEscaped();
    QString page = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
        "<style>html,body{margin:0;height:100%;overflow:hidden;background:#0f172a;color:#e2e8f0;"
        "font:15px/1.45 system-ui,\"DejaVu Sans\",sans-serif}#player,ruffle-player{display:block;width:100%;"
        "height:100%}.note{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;"
        "text-align:center;padding:1em}</style>\n")
                       .arg(name);
    // Without ruffle the page only explains that no player is installed; the body's data-state
    // tells which case the page is in.
    if (!hasPlayer()) {
        page += QStringLiteral("</head>\n<body data-state=\"no-player\"><div class=\"note\"><p><b>%1</b><br>"
                               "Flash files play through the Flash player of the template library, which is "
                               "not installed with this copy of Kalvio.</p></div></body>\n</html>\n")
                    .arg(name);
        return page.toUtf8();
    }
    page += QStringLiteral(
        "<script>window.RufflePlayer=window.RufflePlayer||{};window.RufflePlayer.config={autoplay:'on',"
        "unmuteOverlay:'hidden',splashScreen:false,letterbox:'on',allowScriptAccess:false,"
        "contextMenu:'rightClickOnly',warnOnUnsupportedContent:false};</script>\n"
        "<script src=\"../../ruffle/ruffle.js\"></script>\n</head>\n<body data-state=\"loading\">\n"
        "<div id=\"player\"></div>\n<div class=\"note\" id=\"note\" hidden></div>\n<script>\n"
        "(function(){var body=document.body;function fail(why){body.setAttribute('data-state','failed');"
        "var n=document.getElementById('note');n.textContent=why;n.hidden=false;}\n"
        "if(!window.RufflePlayer||!window.RufflePlayer.newest){fail('The Flash player could not be loaded.');return;}\n"
        "var player=window.RufflePlayer.newest().createPlayer();document.getElementById('player').appendChild(player);\n"
        "var api=player.ruffle?player.ruffle():player;\n"
        "player.addEventListener('loadedmetadata',function(){body.setAttribute('data-state','playing');});\n"
        "var started=api.load({url:'movie.swf',allowScriptAccess:false});\n"
        "if(started&&started.catch)started.catch(function(){fail('This Flash file could not be played.');});\n"
        "})();\n</script>\n</body>\n</html>\n");
    return page.toUtf8();
}

void FlashPlayerHost::onReadyRead(QTcpSocket* socket)
{
    // The bytes of an unfinished header are kept on the socket as a property between readyRead
    // calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    const int end = request.indexOf("\r\n\r\n");
    if (end < 0) {
        if (request.size() > kMaxRequestHeader)
            socket->abort();
        else
            socket->setProperty("request", request);
        return;
    }
    socket->setProperty("request", QVariant());
    // Once a full header has arrived, the socket's reads no longer reach this method, so each
    // connection answers exactly one request and any body is ignored.
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> lines = request.left(end).split('\n');
    // The request line must split on single spaces into exactly method, target and version.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() != 3) {
        respond(socket, 400, "text/plain", "Bad request\n", false);
        return;
    }
    const QByteArray method = first.at(0);
    const bool head = method == "HEAD";
    if (method != "GET" && !head) {
        respond(socket, 405, "text/plain", "Only GET\n", false);
        return;
    }
    // Only requests made for this server: a page of another site that names the loopback address
    // under its own host name gets nothing.
    const QByteArray ownHost = "127.0.0.1:" + QByteArray::number(m_server->serverPort());
    bool hostOk = false;
    // Header names are matched without regard to case; when several Host lines appear, the last
    // one decides.
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        if (line.toLower().startsWith("host:"))
            hostOk = line.mid(5).trimmed() == ownHost;
    }
    if (!hostOk) {
        respond(socket, 400, "text/plain", "Bad host\n", head);
        return;
    }

    // The target is percent-decoded before matching, so the token and parts compare as plain text.
    QString path = QUrl(QString::fromLatin1(first.at(1))).path(QUrl::FullyDecoded);
    const QString prefix = QLatin1Char('/') + m_token + QLatin1Char('/');
    if (!path.startsWith(prefix)) {
        respond(socket, 404, "text/plain", "Not found\n", head);
        return;
    }
    // After the token, /play/<id>/ splits into three parts with an empty last one (the page),
    // /play/<id>/movie.swf gives the movie, and /ruffle/<name> gives two parts.
    const QStringList parts = path.mid(prefix.size()).split(QLatin1Char('/'));
    QString file;
    if (parts.size() == 3 && parts.at(0) == QLatin1String("play")) {
        bool ok = false;
        const int id = parts.at(1).toInt(&ok);
        if (ok && m_files.contains(id)) {
            if (parts.at(2).isEmpty()) {
                respond(socket, 200, "text/html; charset=utf-8", pageFor(id), head);
                return;
            }
            if (parts.at(2) == QLatin1String("movie.swf"))
                file = m_files.value(id);
        }
    } else if (parts.size() == 2 && parts.at(0) == QLatin1String("ruffle") && hasPlayer()) {
        // Only the player's own files, by their plain names.
        const QString name = parts.at(1);
        // Empty names, names starting with a dot and names with a backslash are refused; a slash
        // cannot appear because the path was split on it.
        if (!name.isEmpty() && !name.startsWith(QLatin1Char('.')) && !name.contains(QLatin1Char('\\'))
            && QFileInfo(m_ruffleFolder + QLatin1Char('/') + name).isFile())
            file = m_ruffleFolder + QLatin1Char('/') + name;
    }
    QFile f(file);
    // Every path that matched no file falls through to this 404, as does a file that cannot be
    // opened.
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        respond(socket, 404, "text/plain", "Not found\n", head);
        return;
    }
    // The whole file is read into memory and sent as one answer.
    respond(socket, 200, typeOf(file), f.readAll(), head);
}

void FlashPlayerHost::respond(QTcpSocket* socket, int status, const QByteArray& type, const QByteArray& body, bool head)
{
    // Content-Length always gives the body's size, also for HEAD, which then sends no body.
    QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + ' ' + statusText(status) + "\r\n";
    answer += "Content-Type: " + type + "\r\n";
    answer += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    // The player's own files do not change while the program runs; pages and movies are read afresh.
    const bool player = type == "application/wasm" || type.startsWith("text/javascript");
    // Connection: close together with disconnectFromHost ends the connection once the answer has
    // been written.
    answer += player ? "Cache-Control: private, max-age=86400\r\n" : "Cache-Control: no-cache\r\n";
    answer += "X-Content-Type-Options: nosniff\r\nConnection: close\r\n\r\n";
    if (!head)
        answer += body;
    socket->write(answer);
    socket->disconnectFromHost();
}

} // namespace kalvio
