/*
 * Tests FlashPlayerHost, a loopback HTTP server for a Ruffle player folder, by sending it
 * hand-written requests over TCP and reading the raw answers. ask sends one request and reads
 * until the server closes the connection, and statusOf and bodyOf split that answer. The tests
 * check which paths, methods and Host headers get 200, 404, 400 or 405, and what the page holds
 * when no player folder is found.
 */
#include "platform/FlashPlayerHost.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

bool writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first; the result is true only when every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Sends a raw request to the host and returns the whole answer (the host closes after one).
QByteArray ask(quint16 port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(request);
    QByteArray answer;
    (void)QTest::qWaitFor([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 10000);
    return answer + socket.readAll();
}

int statusOf(const QByteArray& answer)
{
    // In "HTTP/1.1 200 OK" the code sits at offsets 9 to 11; any other answer, such as "no
    // connection", gives 0.
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

QByteArray bodyOf(const QByteArray& answer)
{
    const int end = answer.indexOf("\r\n\r\n");
    // The body starts after the first blank line; an answer without one has no body.
    return end < 0 ? QByteArray() : answer.mid(end + 4);
}

} // namespace

// The loopback server hands out the player page, the movie handed to it and the player's own
// files, and nothing else: not without the random prefix, not outside the player's folder, not
// to a request addressed to another host, and only to GET and HEAD.
TEST(FlashPlayerHost, ServesOnlyThePlayerAndTheMoviesHandedToIt)
{
    QTemporaryDir dir;
    const QString ruffle = dir.filePath(QStringLiteral("TemplateLib/b/ruffle"));
    ASSERT_TRUE(writeFile(ruffle + QStringLiteral("/ruffle.js"), "/* player */"));
    ASSERT_TRUE(writeFile(ruffle + QStringLiteral("/core.wasm"), "wasm"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("TemplateLib/b/secret.txt")), "secret"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("movie one.swf")), "FWS movie"));
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("other.swf")), "FWS other"));
    // findRuffleFolder finds TemplateLib/b/ruffle when it searches from the top folder.
    EXPECT_EQ(FlashPlayerHost::findRuffleFolder(dir.path()), ruffle);

    FlashPlayerHost host(ruffle);
    const QUrl page = host.playerPage(dir.filePath(QStringLiteral("movie one.swf")));
    ASSERT_TRUE(page.isValid());
    EXPECT_EQ(page.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host.playerPage(dir.filePath(QStringLiteral("movie one.swf"))), page); // one page a file
    const quint16 port = static_cast<quint16>(page.port());
    const QByteArray path = page.path().toUtf8();           // /<prefix>/play/1/
    // Everything before /play/ is the random prefix that every served path needs.
    const QByteArray prefix = path.left(path.indexOf("/play/"));
    const QByteArray hostLine = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    // Given headers replace the default Host line, so the Host cases can send a wrong one or none.
    auto get = [&](const QByteArray& target, const QByteArray& method = "GET", const QByteArray& headers = "") {
        return ask(port, method + ' ' + target + " HTTP/1.1\r\n" + (headers.isEmpty() ? hostLine : headers) + "\r\n");
    };

    // Each request is sent as the array is built. The rows below send a file next to the movie, an
    // unassigned movie number, ../ in plain and percent-encoded form, and Host headers that name
    // another host or none.
    const struct {
        const char* name;
        QByteArray answer;
        int status;
        QByteArray body; // "" = not checked
    } cases[] = {
        {"player page", get(path), 200, ""},
        {"movie", get(path + "movie.swf"), 200, "FWS movie"},
        {"player script", get(prefix + "/ruffle/ruffle.js"), 200, "/* player */"},
        {"player module", get(prefix + "/ruffle/core.wasm"), 200, "wasm"},
        {"HEAD", get(path + "movie.swf", "HEAD"), 200, ""},
        {"another file of the movie's folder", get(path + "other.swf"), 404, ""},
        {"a movie never handed over", get(prefix + "/play/2/movie.swf"), 404, ""},
        {"outside the player's folder", get(prefix + "/ruffle/../secret.txt"), 404, ""},
        {"outside, encoded", get(prefix + "/ruffle/%2e%2e%2fsecret.txt"), 404, ""},
        {"without the prefix", get("/play/1/movie.swf"), 404, ""},
        {"a wrong prefix", get("/0123456789abcdef0123456789abcdef/play/1/movie.swf"), 404, ""},
        {"another host name", get(path + "movie.swf", "GET", "Host: evil.example:" + QByteArray::number(port) + "\r\n"), 400, ""},
        {"no host", get(path + "movie.swf", "GET", "Accept: */*\r\n"), 400, ""},
        {"POST", get(path + "movie.swf", "POST"), 405, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(statusOf(c.answer), c.status) << c.answer.left(200).toStdString();
        if (!c.body.isEmpty()) {
            EXPECT_EQ(bodyOf(c.answer), c.body);
        }
    }
    // From /<prefix>/play/1/, the page's ../../ruffle/ruffle.js reaches
    // /<prefix>/ruffle/ruffle.js, the path served above.
    EXPECT_TRUE(bodyOf(get(path)).contains("../../ruffle/ruffle.js"));
    EXPECT_TRUE(bodyOf(get(path + "movie.swf", "HEAD")).isEmpty());
    // HEAD sends no body, only the length of the movie's 9 bytes, "FWS movie".
    EXPECT_TRUE(get(path + "movie.swf", "HEAD").contains("Content-Length: 9\r\n"));
}

// Without the Flash player the page says so instead of playing.
TEST(FlashPlayerHost, WithoutThePlayerThePageSaysSo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("movie.swf")), "FWS"));
    EXPECT_TRUE(FlashPlayerHost::findRuffleFolder(dir.path()).isEmpty());
    // An empty folder means there is no player, and the page is still served.
    FlashPlayerHost host{QString()};
    const QUrl page = host.playerPage(dir.filePath(QStringLiteral("movie.swf")));
    const QByteArray answer = ask(static_cast<quint16>(page.port()),
                                  "GET " + page.path().toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1:"
                                      + QByteArray::number(page.port()) + "\r\n\r\n");
    EXPECT_EQ(statusOf(answer), 200);
    EXPECT_TRUE(bodyOf(answer).contains("data-state=\"no-player\""));
    EXPECT_FALSE(bodyOf(answer).contains("ruffle.js"));
}
