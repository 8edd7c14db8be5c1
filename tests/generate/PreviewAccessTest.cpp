/*
 * Checks PreviewMayLoad against the access that PreviewAccessOf builds from preview inputs. Local
 * reads are allowed only for the preview's own folders and the files the inputs name. Network
 * requests are allowed only as frame navigations to the site of a project address. Each case table
 * pairs one request with its expected verdict, and the path or URL is streamed into the failure
 * message.
 */
#include "GenerateTestKit.h"

#include "generate/PreviewAccess.h"
#include "generate/PreviewFiles.h"

#include <QFile>

using namespace kalvio;
using namespace kalvio::generatetest;

namespace {

PreviewRequest fileRequest(const QString& path)
{
    PreviewRequest r;
    r.url = QUrl::fromLocalFile(path);
    r.initiator = QUrl(QStringLiteral("file:///"));
    return r;
}

// Builds a network request: frame marks a frame navigation rather than a read by script, and
// method defaults to GET.
PreviewRequest networkRequest(const char* url, const char* initiator, bool frame, const char* method = "GET")
{
    PreviewRequest r;
    r.url = QUrl(QString::fromLatin1(url));
    r.initiator = QUrl(QString::fromLatin1(initiator));
    r.frameNavigation = frame;
    r.method = method;
    return r;
}

} // namespace

// The preview's pages read the files the preview is made of, and nothing else on the machine.
TEST(PreviewAccess, PagesReadThePreviewsFilesOnly)
{
    GenerateFixture f;
    PreviewInputs in;
    in.strWorkRoot = f.workRoot();
    in.templateDir = f.path(QStringLiteral("templates/Studio"));
    in.data = f.inputs();
    // Item b has time -1 and the cases expect its file to stay unreadable. The two address items
    // are not files, and the second must not turn into a readable path.
    in.data.items = {item(f.content(QStringLiteral("slide one.png")), QStringLiteral("a"), 0),
                     item(f.content(QStringLiteral("unsynced.png")), QStringLiteral("b"), -1),
                     item(QStringLiteral("https://example.org:8443/start"), QStringLiteral("c"), 1000, -6),
                     item(QStringLiteral("javascript:alert(1)//http://x"), QStringLiteral("d"), 2000, -6)};
    in.strMediaFile = f.content(QStringLiteral("talk.mp4"));
    in.data.presenter.strLogoPath = f.content(QStringLiteral("logo.gif"));
    // This file sits in the content folder but no input names it, so it must stay unreadable,
    // including through the link made next.
    const QString secret = f.content(QStringLiteral("secret.txt"), "do not send");
    // A link inside an allowed folder that leads out of it.
    QFile::link(secret, f.workRoot() + QStringLiteral("/previewdir/link.txt"));
    // The access is built once, after the link exists, and every case below only queries it.
    const PreviewAccess access = PreviewAccessOf(in);

    const struct {
        QString path;
        bool allowed;
    } cases[] = {
        {f.previewDir() + QStringLiteral("/datatable.js"), true},
        {f.workRoot() + QStringLiteral("/TempHTML/defaultpreview.htm"), true},
        {in.templateDir + QStringLiteral("/kalvio.js"), true},
        {f.programDir() + QStringLiteral("/shares/pptview.htm"), true},
        {f.path(QStringLiteral("content/slide one.png")), true},
        {in.strMediaFile, true},
        {in.data.presenter.strLogoPath, true},
        {secret, false},
        {f.path(QStringLiteral("content/unsynced.png")), false},
        {f.workRoot() + QStringLiteral("/previewdir/link.txt"), false},
        {f.workRoot() + QStringLiteral("/previewdir/../../content/secret.txt"), false},
        {f.workRoot() + QStringLiteral("x/file"), false}, // a sibling whose name begins alike
        {QStringLiteral("/etc/passwd"), false},
        {QStringLiteral("/javascript:alert(1)/http:/x"), false},
    };
    // A mismatch reports the path, so a failing row can be found in the table.
    for (const auto& c : cases)
        EXPECT_EQ(PreviewMayLoad(access, fileRequest(c.path)), c.allowed) << c.path.toStdString();
    // A default-constructed PreviewAccess grants nothing, not even the preview folder itself.
    EXPECT_FALSE(PreviewMayLoad(PreviewAccess{}, fileRequest(f.previewDir() + QStringLiteral("/datatable.js"))));

    // A project naming the root folder as its template folder gains nothing below it.
    PreviewInputs rooted = in;
    // Only the template folder differs from the main inputs, so the false result comes from that
    // setting alone.
    rooted.templateDir = QStringLiteral("/");
    EXPECT_FALSE(PreviewMayLoad(PreviewAccessOf(rooted), fileRequest(QStringLiteral("/etc/passwd"))));
}

// Pages from disk reach the network only to open a frame on the site of one of the project's
// addresses; a web page shown there loads its own parts.
TEST(PreviewAccess, PagesFromDiskSendNothingOut)
{
    // Built by hand with only addresses set, so these cases exercise the network rules and not the
    // file rules. The second address differs in case from the site.test request below.
    PreviewAccess access;
    access.addresses = {QStringLiteral("https://example.org:8443/start"), QStringLiteral("http://Site.test/")};
    const struct {
        PreviewRequest request;
        bool allowed;
    } cases[] = {
        {networkRequest("https://example.org:8443/start", "file:///", true), true},
        {networkRequest("https://example.org:8443/other?page=2", "", true), true},
        {networkRequest("http://site.test/a", "null", true), true},
        {networkRequest("https://example.org:8443/start", "file:///", false), false}, // a read by script
        {networkRequest("https://example.org/start", "file:///", true), false},       // another port
        {networkRequest("https://example.org:8443/start", "file:///", true, "POST"), false},
        {networkRequest("http://127.0.0.1:9/", "file:///", true), false},
        {networkRequest("http://127.0.0.1:9/?d=x", "file:///", false), false},
        {networkRequest("ws://127.0.0.1:9/", "", false), false},
        {networkRequest("https://cdn.example.net/lib.js", "https://example.org:8443", false), true},
        {networkRequest("about:blank", "file:///", true), true},
        {networkRequest("data:text/plain,x", "file:///", false), true},
    };
    // Each failure reports both the URL and its initiator, because the same URL is expected both
    // ways depending on the initiator and frame flag.
    for (const auto& c : cases)
        EXPECT_EQ(PreviewMayLoad(access, c.request), c.allowed)
            << c.request.url.toString().toStdString() << " from " << c.request.initiator.toString().toStdString();
}
