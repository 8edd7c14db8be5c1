/*
 * Drives the main window's slide view against real files: a rig builds the window from the
 * application's parts over a temporary project, adds slide-list entries of each kind, selects rows
 * and waits until either the browser viewer or the ImgPPT picture shows an expected colour.
 * Colours are judged by colourShare over a grab of the widget. Test content is made on the spot:
 * HTML pages, PNG, JPG and GIF pictures, a hand-built one-frame SWF, and a Python HTTP server for
 * web addresses. The last test starts the whole Application on a saved project, with its config,
 * cache, state and temp folders redirected into a temporary home.
 */
#include "app/AppParts.h"
#include "app/Application.h"
#include "integration/DeckFixtures.h"
#include "model/Project.h"
#include "platform/FlashPlayerHost.h"
#include "platform/GifWriter.h"
#include "platform/OfficeDeckConverter.h"
#include "platform/SlidePageViewer.h"
#include "ui/SlideViewWidgets.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/SlideListController.h"
#include "support/ScriptedPrompter.h"
#include "support/TempEnv.h"
#include "util/FileHelpers.h"
#include "ui/MainWindow.h"
#include "ui/SynchronizationUi.h"
#include "util/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineHistory>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

QString programDir()
{
    // KALVIO_BINARY_DIR is fixed at build time; the tests find the program's files under its bin
    // folder, such as shares/ppttop.htm.
    return QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin");
}

// Share of the picture's pixels near a colour.
double colourShare(const QImage& image, QRgb colour)
{
    // A null grab counts as no match, so waiting loops keep polling instead of dividing by zero.
    if (image.isNull())
        return 0;
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Each channel must be within 23 of the target; pixel (0xd8, 0x10, 0x10) counts for
            // 0xd01010 since red differs by 8. The bool adds 0 or 1.
            near += qAbs(qRed(p) - qRed(colour)) < 24 && qAbs(qGreen(p) - qGreen(colour)) < 24
                    && qAbs(qBlue(p) - qBlue(colour)) < 24;
        }
    // The share lies between 0 and 1.
    return double(near) / (double(image.width()) * image.height());
}

// A Flash movie of one frame that only sets its background colour, written by hand: the
// uncompressed header, a 480 x 360 frame, then FileAttributes, SetBackgroundColor, ShowFrame, End.
QByteArray tinySwf(QRgb background)
{
    // The frame rectangle is a bit stream, packed most significant bit first into whole bytes.
    QByteArray rect;
    quint64 bits = 0;
    int count = 0;
    // Appends the low `n` bits of `value`, highest first, flushing a byte to `rect` every 8 bits.
    auto put = [&](quint32 value, int n) {
        for (int i = n - 1; i >= 0; --i) {
            bits = (bits << 1) | ((value >> i) & 1u);
            if (++count == 8) {
                rect.append(char(bits & 0xFF));
                bits = 0;
                count = 0;
            }
        }
    };
    // A 5-bit field width of 15, then four 15-bit coordinates in twips (20 per pixel): 480 × 20 =
    // 9600 and 360 × 20 = 7200, both under 2^15.
    put(15, 5);
    for (quint32 v : {0u, 480u * 20u, 0u, 360u * 20u})
        put(v, 15);
    // 5 + 4 × 15 = 65 bits, padded with 7 zero bits to 72, which is 9 bytes.
    if (count)
        put(0, 8 - count);
    // Little-endian 16-bit value.
    auto u16 = [](quint16 v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
    // Short tag header: code shifted left by 6 with the length in the low 6 bits, so data must
    // stay under 63 bytes; here it is at most 4.
    auto tag = [&](int code, const QByteArray& data) { return u16(quint16((code << 6) | data.size())) + data; };
    // Frame rate 12 in 8.8 fixed point (12 << 8), then a frame count of 1.
    QByteArray body = rect + u16(12 << 8) + u16(1);
    body += tag(69, QByteArray(4, '\0'));
    // The three colour bytes red, green, blue that the test later looks for on screen.
    body += tag(9, QByteArray() + char(qRed(background)) + char(qGreen(background)) + char(qBlue(background)));
    body += tag(1, {}) + tag(0, {});
    QByteArray swf("FWS");
    // Version byte 10 after the uncompressed signature.
    swf.append(char(10));
    // The length covers the whole file, including the 8-byte header of signature, version and this
    // 4-byte little-endian length.
    const quint32 length = quint32(8 + body.size());
    for (int i = 0; i < 4; ++i)
        swf.append(char((length >> (8 * i)) & 0xFF));
    return swf + body;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    // Parent folders are made first; success means every byte was written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

QByteArray page(const char* title, const char* colour)
{
    // Zero margin lets the background fill the whole view, so colourShare sees it across the
    // viewer.
    return QByteArray("<!DOCTYPE html><html><head><title>") + title + "</title></head><body style=\"margin:0;background:"
           + colour + "\"></body></html>";
}

// Debian's Python serving a folder over HTTP on a free loopback port.
struct WebServer {
    QProcess process;
    QString base;
    explicit WebServer(const QString& folder)
    {
        process.setProgram(QStringLiteral("/usr/bin/python3"));
        // Port 0 lets the system pick a free port; -u keeps stdout unbuffered so the "port N" line
        // arrives promptly.
        process.setArguments({QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"), QStringLiteral("0"),
                              QStringLiteral("--bind"), QStringLiteral("127.0.0.1"), QStringLiteral("--directory"), folder});
        process.start();
        QByteArray out;
        (void)QTest::qWaitFor([&] {
            out += process.readAllStandardOutput();
            const auto m = QRegularExpression(QStringLiteral("port (\\d+)")).match(QString::fromLatin1(out));
            if (m.hasMatch())
                base = QStringLiteral("http://127.0.0.1:%1/").arg(m.captured(1));
            return !base.isEmpty() || process.state() == QProcess::NotRunning;
        }, 20000);
    }
    ~WebServer()
    {
        // The server runs until killed, so the destructor ends it and waits up to 5 s.
        process.kill();
        process.waitForFinished(5000);
    }
};

// The main window with its parts as the application builds them, on the synchronize tab, and
// the deck converter the application runs, its frame page going to the slide view.
struct SlideViewRig {
    // Declared first because members start in declaration order: settings needs this folder's
    // paths and AppParts needs project and settings.
    QTemporaryDir dir;
    Project project;
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    AppParts parts{project, settings, programDir(), {}};
    MainWindow& window = *parts.window;
    SlidePageViewer* viewer = nullptr;
    QLabel* picture = nullptr;

    SlideViewRig()
    {
        // Conversion output goes into the temporary folder.
        project.udtProjectPaths_.strDataDir = dir.filePath(QStringLiteral("tempdata"));
        window.resize(1200, 900);
        window.show();
        window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
        // The browser engine starts only when a page is to be shown, not with the window.
        EXPECT_EQ(window.findChild<SlidePageViewer*>(), nullptr);
        // The viewer comes from the sync part's slide view; if that is not a SlideViewWidgets,
        // `viewer` stays null.
        if (auto* view = dynamic_cast<SlideViewWidgets*>(parts.sync.slideView()))
            viewer = view->viewer();
        // Once asked for, the viewer exists and is the window's child named WBHtml.
        EXPECT_EQ(window.findChild<SlidePageViewer*>(QStringLiteral("WBHtml")), viewer);
        picture = window.findChild<QLabel*>(QStringLiteral("ImgPPT"));
    }
    // The entry's list number is the row it gets, read before appendRow adds it; the item stored
    // in colSlideSyn is returned.
    clsSlideSyn* add(const QString& topic, qint16 kind, const QString& file)
    {
        clsSlideSyn s;
        s.strSynTopic = topic;
        s.intPPTNum = kind;
        s.strSynFile = file;
        s.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(topic);
        return project.colSlideSyn.Add(s);
    }
    // Selects the row and waits until the viewer shows `colour` over most of it.
    bool showsColour(QRgb colour, double share = 0.5, int timeoutMs = 20000)
    {
        // Grabs the viewer afresh on each poll, so a page still loading is simply tried again.
        return QTest::qWaitFor([&] { return viewer->isVisible() && colourShare(viewer->grab().toImage(), colour) > share; },
                               timeoutMs);
    }
    // With KALVIO_SLIDEVIEW_SHOTS set, the whole window is saved there for a look.
    void shot(const QString& name)
    {
        // Without KALVIO_SLIDEVIEW_SHOTS set, nothing is saved.
        const QString folder = qEnvironmentVariable("KALVIO_SLIDEVIEW_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        }
    }
};

// A deck converted to pages shows its frame page in the viewer and its first slide in the slide
// frame; selecting another slide shows that one in the same frame.
TEST(SlideView, ConvertedPagesShowInTheSlideFrame)
{
    const QString deck = kalvio::test::DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    SlideViewRig rig;
    // "htm" makes the converter write the deck as pages.
    rig.project.strSavePptAs = QStringLiteral("htm");
    kalvio::test::ScriptedPrompter prompter;
    OfficeDeckConverter::Setup setup;
    setup.prompter = &prompter;
    setup.programDir = programDir();
    // With the cache folder cleared, the conversion runs rather than reusing earlier output.
    setup.cacheFolder.clear();
    // The frame page goes through the slide list, which passes it to the viewer.
    setup.showFramePage = [&](const QString& framePage) { rig.parts.sync.slideList().showFramePage(framePage); };
    OfficeDeckConverter converter(std::move(setup));
    // Records each address put into the slide frame, in order.
    QSignalSpy frames(rig.viewer, &SlidePageViewer::slideFrameSet);

    ASSERT_TRUE(converter.ConvertPowerPoint(rig.project, deck)) << prompter.messages.join('\n').toStdString();
    const clsSlideSyn* first = rig.project.colSlideSyn.Item(1);
    const clsSlideSyn* second = rig.project.colSlideSyn.Item(2);
    ASSERT_TRUE(first->strSynFile.endsWith(QLatin1String(".htm")));
    const QUrl firstUrl = QUrl::fromLocalFile(first->strSynFile);
    // Waits up to 30 s until the address last put into the frame is the first slide's page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frames.isEmpty() && frames.last().at(0).toUrl() == firstUrl; }, 30000));
    // The frame page lies under the data folder in the folder named by the conversion stamp.
    const QString framePage = rig.project.udtProjectPaths_.strDataDir + rig.project.strConvertStamp + QStringLiteral("/ppttop.htm");
    EXPECT_EQ(rig.viewer->url(), QUrl::fromLocalFile(framePage));
    EXPECT_TRUE(rig.viewer->isVisible());
    EXPECT_FALSE(rig.picture->isVisible());
    // The frame page came without a history entry.
    EXPECT_FALSE(rig.viewer->history()->canGoBack());
    rig.shot(QStringLiteral("slide-page-1"));

    // Slide 2 holds a blue box.
    rig.project.slideList.setCurrentRow(second->intListNum);
    // A low share of 0.03 is enough, since the blue box covers a small part of the slide.
    ASSERT_TRUE(rig.showsColour(qRgb(0x44, 0x77, 0xAA), 0.03));
    // The viewer's own address stays the frame page; only the frame's content changes.
    EXPECT_EQ(frames.last().at(0).toUrl(), QUrl::fromLocalFile(second->strSynFile));
    EXPECT_EQ(rig.viewer->url(), QUrl::fromLocalFile(framePage));
    rig.shot(QStringLiteral("slide-page-2"));
}

// Pages, png slides and web addresses go into the frame "PPTSld" of the program's frame page;
// a picture of a kind the frame does not take is shown by the viewer itself.
TEST(SlideView, PagesSlidePicturesAndAddressesShowInTheViewer)
{
    SlideViewRig rig;
    QTemporaryDir files;
    const QString html = files.filePath(QStringLiteral("red.html"));
    ASSERT_TRUE(writeFile(html, page("Red", "#d01010")));
    ASSERT_TRUE(writeFile(files.filePath(QStringLiteral("web/index.html")), page("Green", "#10a040")));
    // Twice the size of the view, magenta on the left and cyan on the right: the cyan half shows
    // only when the picture is fitted into the frame.
    QImage magenta(960, 720, QImage::Format_RGB32);
    magenta.fill(qRgb(0xc0, 0x20, 0xc0));
    for (int y = 0; y < 720; ++y)
        for (int x = 480; x < 960; ++x)
            magenta.setPixel(x, y, qRgb(0x20, 0xc0, 0xc0));
    const QString png = files.filePath(QStringLiteral("tempdata/0105090703G/slide1.png"));
    QDir().mkpath(QFileInfo(png).absolutePath());
    ASSERT_TRUE(magenta.save(png));
    QImage orange(480, 360, QImage::Format_RGB32);
    orange.fill(qRgb(0xf0, 0x90, 0x10));
    const QString jpgSlide = files.filePath(QStringLiteral("older/slide1.jpg"));
    QDir().mkpath(QFileInfo(jpgSlide).absolutePath());
    ASSERT_TRUE(orange.save(jpgSlide));
    WebServer server(files.filePath(QStringLiteral("web")));
    ASSERT_FALSE(server.base.isEmpty()) << "the web server did not start";

    rig.project.strSavePptAs = QStringLiteral("png");
    // Entries go in as rows 0 to 4, in the order the cases below select them.
    rig.add(QStringLiteral("Red page"), KindHtml, html);
    rig.add(QStringLiteral("Magenta slide"), 300, png);
    rig.add(QStringLiteral("Green address"), KindUrl, server.base + QStringLiteral("index.html"));
    rig.add(QStringLiteral("Orange slide of an earlier export"), 301, jpgSlide);
    // A javascript: address with "http" behind a comment marker, used at the end to show it is
    // never loaded.
    rig.add(QStringLiteral("Script"), KindUrl, QStringLiteral("javascript:document.body.innerHTML='x'//http://a"));

    const struct {
        int row;
        QRgb colour;
        double share;
        const char* shot;
        QUrl framed; // empty: the viewer shows the file itself
    } cases[] = {
        {0, qRgb(0xd0, 0x10, 0x10), 0.5, "html-page", QUrl::fromLocalFile(html)},
        {1, qRgb(0x20, 0xc0, 0xc0), 0.35, "png-slide", QUrl::fromLocalFile(png)},
        {2, qRgb(0x10, 0xa0, 0x40), 0.5, "web-address", QUrl(server.base + QStringLiteral("index.html"))},
        {3, qRgb(0xf0, 0x90, 0x10), 0.5, "jpg-slide-in-viewer", QUrl()},
    };
    QSignalSpy frames(rig.viewer, &SlidePageViewer::slideFrameSet);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shot);
        rig.project.slideList.setCurrentRow(c.row);
        ASSERT_TRUE(rig.showsColour(c.colour, c.share));
        EXPECT_FALSE(rig.picture->isVisible());
        // Framed cases keep the program's own frame page as the viewer's address; the jpg case
        // loads the file itself instead.
        if (!c.framed.isEmpty()) {
            EXPECT_EQ(frames.last().at(0).toUrl(), c.framed);
            EXPECT_EQ(rig.viewer->url(), QUrl::fromLocalFile(programDir() + QStringLiteral("/shares/ppttop.htm")));
        } else {
            EXPECT_EQ(rig.viewer->url(), QUrl::fromLocalFile(jpgSlide));
        }
        rig.shot(QString::fromLatin1(c.shot));
    }
    // An address that is no web address is never loaded: the view stays as it was.
    rig.project.slideList.setCurrentRow(4);
    // A fixed wait, since nothing should change and there is no event to wait for.
    QTest::qWait(500);
    EXPECT_EQ(rig.viewer->url(), QUrl::fromLocalFile(jpgSlide));
    EXPECT_GT(colourShare(rig.viewer->grab().toImage(), qRgb(0xf0, 0x90, 0x10)), 0.5);
}

// A Flash file plays in the slide frame through Ruffle, served from the program's templates.
TEST(SlideView, FlashFilesPlayThroughRuffle)
{
    // Skipped when Ruffle is missing from the program's templates.
    if (FlashPlayerHost::findRuffleFolder(programDir()).isEmpty())
        GTEST_SKIP() << "the Flash player is not in the templates of " << programDir().toStdString()
                     << " (scripts/install-deps.sh installs it, the build copies it)";
    SlideViewRig rig;
    QTemporaryDir files;
    const QString swf = files.filePath(QStringLiteral("movie.swf"));
    ASSERT_TRUE(writeFile(swf, tinySwf(qRgb(0x20, 0x60, 0xc0))));
    rig.add(QStringLiteral("Movie"), KindFlash, swf);
    QSignalSpy frames(rig.viewer, &SlidePageViewer::slideFrameSet);
    rig.project.slideList.setCurrentRow(0);
    // Up to 60 s, allowing for the player to load before the movie's background appears.
    ASSERT_TRUE(rig.showsColour(qRgb(0x20, 0x60, 0xc0), 0.3, 60000));
    ASSERT_FALSE(frames.isEmpty());
    const QUrl player = frames.last().at(0).toUrl();
    // The player is served over HTTP on the loopback, not opened as a local file.
    EXPECT_EQ(player.scheme(), QStringLiteral("http"));
    EXPECT_EQ(player.host(), QStringLiteral("127.0.0.1"));
    rig.shot(QStringLiteral("flash"));
}

// Images and slides exported as jpg or gif show in the picture ImgPPT; a picture whose file has
// gone leaves the view as it was.
TEST(SlideView, PicturesShowInThePictureBox)
{
    SlideViewRig rig;
    QTemporaryDir files;
    QImage yellow(200, 150, QImage::Format_RGB32);
    yellow.fill(qRgb(0xf0, 0xe0, 0x20));
    const QString image = files.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(yellow.save(image));
    QImage teal(480, 360, QImage::Format_RGB32);
    teal.fill(qRgb(0x10, 0x90, 0x90));
    const QString slide = files.filePath(QStringLiteral("slide1.gif"));
    ASSERT_TRUE(WriteGif(teal, slide, nullptr));
    const QString gone = files.filePath(QStringLiteral("gone.jpg"));
    ASSERT_TRUE(yellow.save(gone));

    rig.project.strSavePptAs = QStringLiteral("gif");
    // The entry is added before its file is written; the file exists by the time the row is
    // selected.
    rig.add(QStringLiteral("Red page"), KindHtml, files.filePath(QStringLiteral("red.html")));
    ASSERT_TRUE(writeFile(files.filePath(QStringLiteral("red.html")), page("Red", "#d01010")));
    rig.add(QStringLiteral("Photo"), KindImage, image);
    rig.add(QStringLiteral("Slide"), 256, slide);
    rig.add(QStringLiteral("Gone"), KindImage, gone);

    rig.project.slideList.setCurrentRow(0);
    // Starting on an HTML page, so each picture that follows must also hide the viewer.
    ASSERT_TRUE(rig.showsColour(qRgb(0xd0, 0x10, 0x10)));

    auto pictureShows = [&](QRgb colour) {
        return rig.picture->isVisible() && !rig.viewer->isVisible()
               && colourShare(rig.picture->grab().toImage(), colour) > 0.8;
    };
    rig.project.slideList.setCurrentRow(1);
    // Checked without waiting: a picture shows as soon as the row changes.
    EXPECT_TRUE(pictureShows(qRgb(0xf0, 0xe0, 0x20)));
    rig.shot(QStringLiteral("image"));
    rig.project.slideList.setCurrentRow(2);
    EXPECT_TRUE(pictureShows(qRgb(0x10, 0x90, 0x90)));
    rig.shot(QStringLiteral("gif-slide"));
    // The file is deleted after its entry was added; selecting it leaves the teal of the previous
    // slide showing.
    QFile::remove(gone);
    rig.project.slideList.setCurrentRow(3);
    EXPECT_TRUE(pictureShows(qRgb(0x10, 0x90, 0x90)));
}

// The list List1 and its buttons on the window: a click selects and shows, the buttons show
// their commands' tips and states and run them, a double click synchronizes.
TEST(SlideView, TheListAndItsButtonsRunTheSlideList)
{
    SlideViewRig rig;
    QTemporaryDir files;
    const QRgb colours[] = {qRgb(0xe0, 0x20, 0x20), qRgb(0x20, 0xe0, 0x20), qRgb(0x20, 0x20, 0xe0)};
    for (int i = 0; i < 3; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(colours[i]);
        const QString path = files.filePath(QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(image.save(path));
        rig.add(QStringLiteral("Picture %1").arg(i), KindImage, path);
    }
    auto* list = rig.window.findChild<QListView*>(QStringLiteral("List1"));
    auto button = [&](const char* name) { return rig.window.findChild<QAbstractButton*>(QString::fromLatin1(name)); };
    QAbstractButton* up = button("cmdListUp");
    QAbstractButton* down = button("cmdListDown");
    QAbstractButton* del = button("cmdListDelete");
    // All four buttons must exist before their tips and states are checked.
    ASSERT_TRUE(list && up && down && del && button("cmdListEdit"));
    EXPECT_EQ(up->toolTip(), QStringLiteral("Move Up"));
    EXPECT_EQ(down->toolTip(), QStringLiteral("Move Down"));
    EXPECT_EQ(del->toolTip(), QStringLiteral("Delete"));
    EXPECT_EQ(button("cmdListEdit")->text(), QStringLiteral("&Edit"));
    EXPECT_FALSE(up->isEnabled() || down->isEnabled() || del->isEnabled()); // disabled at start

    // Clicks the centre of row 1 in the list's viewport, as a user would.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 0)).center());
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);
    EXPECT_TRUE(rig.picture->isVisible());
    EXPECT_GT(colourShare(rig.picture->grab().toImage(), colours[1]), 0.8);
    EXPECT_TRUE(up->isEnabled() && down->isEnabled() && del->isEnabled());

    // Moves row 1 to the top; the selection follows it to row 0, where Move Up is disabled.
    QTest::mouseClick(up, Qt::LeftButton);
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"Picture 1", "Picture 0", "Picture 2"}));
    EXPECT_EQ(list->currentIndex().row(), 0);
    EXPECT_FALSE(up->isEnabled());

    const QPoint last = list->visualRect(list->model()->index(2, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last);
    // A single click selects the last row first; the double click then marks its entry as
    // synchronized.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, last);
    EXPECT_TRUE(rig.project.colSlideSyn.findByTopic(QStringLiteral("Picture 2"))->blnSyn);
    EXPECT_EQ(rig.project.slideList.currentRow(), 2);
    // Move Down is disabled on the last row.
    EXPECT_FALSE(down->isEnabled());

    // Deletes the current last row; the selection moves to row 1, the new last row, and the sync
    // list is empty.
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"Picture 1", "Picture 0"}));
    EXPECT_EQ(rig.project.syncList.count(), 0);
    EXPECT_EQ(list->currentIndex().row(), 1);
}

// The program itself, started on a project with a deck and one entry of every other kind: the
// deck is converted to pages on opening and its first slide shows in the frame page; then each
// entry shows when its row is selected.
TEST(SlideView, TheRunningProgramShowsEveryKindOfEntry)
{
    const QString deck = kalvio::test::DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    QTemporaryDir home;
    // TMPDIR below points here, so the folder must exist beforehand.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // Settings are written under the redirected config home before start; SavePptAS=htm makes the
    // deck convert to pages.
    ASSERT_TRUE(kalvio::test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                            "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\nSavePptAS=htm\n"));
    // Config, cache, state, machine settings and temp files all go into the temporary home, away
    // from the user's own.
    kalvio::test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    kalvio::test::ScopedEnv cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
    kalvio::test::ScopedEnv state("XDG_STATE_HOME", home.filePath(QStringLiteral("state")));
    kalvio::test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    kalvio::test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    QImage yellow(200, 150, QImage::Format_RGB32);
    yellow.fill(qRgb(0xf0, 0xe0, 0x20));
    const QString image = home.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(yellow.save(image));
    const QString html = home.filePath(QStringLiteral("red.htm"));
    ASSERT_TRUE(writeFile(html, page("Red", "#d01010")));
    const QString swf = home.filePath(QStringLiteral("movie.swf"));
    ASSERT_TRUE(writeFile(swf, tinySwf(qRgb(0x20, 0x60, 0xc0))));
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("web/index.html")), page("Green", "#10a040")));
    WebServer server(home.filePath(QStringLiteral("web")));
    ASSERT_FALSE(server.base.isEmpty()) << "the web server did not start";
    const QString address = server.base + QStringLiteral("index.html");

    const QString file = home.filePath(QStringLiteral("talk.nct"));
    {
        Project project;
        // Addresses use the address as topic and files their file name; unlisted entries get -1
        // and no row; every entry gets a tree key and a resource tree entry under its kind's
        // category.
        auto add = [&](qint16 kind, const QString& path, bool listed) {
            clsSlideSyn item;
            item.intPPTNum = kind;
            item.strSynFile = path;
            item.strSynTopic = kind == KindUrl ? path : FileNameOf(path);
            item.strTKey = project.nextNodeKey();
            item.intListNum = listed ? static_cast<qint16>(project.slideList.count()) : -1;
            if (listed)
                project.slideList.appendRow(item.strSynTopic);
            project.colSlideSyn.Add(item);
            project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(kind), item.strTKey, item.strSynTopic);
        };
        add(KindImage, image, true);
        add(KindHtml, html, true);
        add(KindFlash, swf, true);
        add(KindUrl, address, true);
        // The deck is not listed; the project points at it as its deck file.
        add(KindDeck, deck, false);
        project.udtProjectPaths_.strPptFile = deck;
        ProjectFileServices none;
        ASSERT_TRUE(SaveProjectXml(project, file, none).ok);
    }

    QStringList messages;
    QTimer watch;
    // Every 20 ms, any modal message box is recorded and accepted so that start never blocks; the
    // test expects none.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            messages.append(box->text());
            box->accept();
        }
    });
    watch.start(20);
    Application app(programDir(), file);
    ASSERT_TRUE(app.start());
    watch.stop();
    EXPECT_EQ(messages, QStringList());
    MainWindow* window = app.mainWindow();
    ASSERT_NE(window, nullptr);
    window->resize(1200, 900);
    window->tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    auto* slideView = dynamic_cast<SlideViewWidgets*>(app.synchronization()->slideView());
    ASSERT_NE(slideView, nullptr);
    auto* viewer = slideView->viewer();
    auto* picture = window->findChild<QLabel*>(QStringLiteral("ImgPPT"));
    ASSERT_TRUE(viewer && picture);
    Project& project = app.project();
    // The 4 listed entries plus 9 more rows after start.
    ASSERT_EQ(project.slideList.count(), 4 + 9);
    auto shot = [&](const QString& name) {
        const QString folder = qEnvironmentVariable("KALVIO_SLIDEVIEW_SHOTS");
        if (!folder.isEmpty())
            window->grab().save(folder + QStringLiteral("/app-") + name + QStringLiteral(".png"));
    };
    auto viewerShows = [&](QRgb colour, double share, int timeoutMs = 30000) {
        return QTest::qWaitFor([&] { return viewer->isVisible() && colourShare(viewer->grab().toImage(), colour) > share; },
                               timeoutMs);
    };

    // The conversion showed its frame page; the slides are in the frame. Slide 2 holds a blue box.
    const QString framePage = project.udtProjectPaths_.strDataDir + project.strConvertStamp + QStringLiteral("/ppttop.htm");
    EXPECT_EQ(viewer->url(), QUrl::fromLocalFile(framePage));
    // Finds slide 2 by its deck index, since its list row is known only after start.
    const clsSlideSyn* second = project.colSlideSyn.findFirst([](const clsSlideSyn& i) { return i.intPPTIndex == 2; });
    ASSERT_TRUE(second);
    project.slideList.setCurrentRow(second->intListNum);
    EXPECT_TRUE(viewerShows(qRgb(0x44, 0x77, 0xAA), 0.03));
    shot(QStringLiteral("slide"));

    const struct {
        int row;
        QRgb colour;
        const char* name;
    } cases[] = {
        {1, qRgb(0xd0, 0x10, 0x10), "page"},
        {2, qRgb(0x20, 0x60, 0xc0), "flash"},
        {3, qRgb(0x10, 0xa0, 0x40), "address"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Flash case is skipped without Ruffle, as in FlashFilesPlayThroughRuffle.
        if (QLatin1String(c.name) == QLatin1String("flash") && FlashPlayerHost::findRuffleFolder(programDir()).isEmpty())
            continue;
        // Rows 1 to 3 are the page, the movie and the address, in the order they were added.
        project.slideList.setCurrentRow(c.row);
        EXPECT_TRUE(viewerShows(c.colour, 0.3, 60000));
        EXPECT_FALSE(picture->isVisible());
        shot(QString::fromLatin1(c.name));
    }
    // Row 0 is the yellow image, shown in the picture box with the viewer hidden.
    project.slideList.setCurrentRow(0);
    EXPECT_TRUE(picture->isVisible());
    EXPECT_FALSE(viewer->isVisible());
    EXPECT_GT(colourShare(picture->grab().toImage(), qRgb(0xf0, 0xe0, 0x20)), 0.8);
    shot(QStringLiteral("image"));
}

} // namespace
