/*
 * Runs deck conversion end to end on a real LibreOffice and checks what lands in the project:
 * slide ids, titles, advance times, picture or page files, and the single warning for each deck
 * that cannot be converted. RealConversion wires a PowerPointConverter to a backend, a message
 * log, a fixed clock and an optional cache, so every expected stamp and folder is known in
 * advance. The pixel helpers check that each picture shows its own slide, and writeCompoundFile
 * builds minimal OLE files for the failure cases. Further tests swap the soffice or python program
 * for shell scripts to check the service without LibreOffice, without its bridge, and when it
 * hangs.
 */
#include "integration/DeckFixtures.h"
#include "model/Project.h"
#include "platform/LibreOfficeService.h"
#include "platform/OfficeDeckBackend.h"
#include "resources/DeckCache.h"
#include "resources/DeckFakes.h"
#include "resources/PowerPointConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// One LibreOffice for every conversion of this test process.
LibreOfficeService& sharedOffice()
{
    // The service is built on the first call and kept until the process exits, so later tests may
    // find LibreOffice already running.
    static LibreOfficeService office;
    return office;
}

// A conversion on the real backend, with the clock at 5 January, 09:07:03.
struct RealConversion {
    QTemporaryDir dir;
    MessageLog messages;
    Project project;
    std::unique_ptr<OfficeDeckBackend> backend;
    std::unique_ptr<DeckCache> cache;
    std::unique_ptr<PowerPointConverter> converter;
    QStringList framePages;

    // `other`, when given, becomes the backend the converter uses, but the office backend is built
    // anyway. A non-empty cacheFolder adds a DeckCache; otherwise the converter gets no cache.
    explicit RealConversion(const QString& format, LibreOfficeService& office = sharedOffice(), DeckBackend* other = nullptr,
                            const QString& cacheFolder = QString(), int minute = 7)
        : backend(std::make_unique<OfficeDeckBackend>(office))
    {
        project.strSavePptAs = format;
        project.udtProjectPaths_.strDataDir = dir.filePath(QStringLiteral("tempdata"));
        if (!cacheFolder.isEmpty())
            cache = std::make_unique<DeckCache>(cacheFolder);
        DeckConverterServices s;
        s.backend = other ? other : backend.get();
        s.prompter = &messages;
        s.programDir = QStringLiteral(KALVIO_SOURCE_DIR);
        // The clock fixes date and time, and only the minute can vary, which changes the stamp:
        // minute 7 gives 0105090703 and minute 8 gives 0105090803.
        s.clock = [minute] { return QDateTime(QDate(2024, 1, 5), QTime(9, minute, 3)); };
        s.cache = cache.get();
        // Every frame page the converter asks to show is recorded here for the pages test.
        s.showFramePage = [this](const QString& page) { framePages.append(page); };
        converter = std::make_unique<PowerPointConverter>(std::move(s));
    }

    bool convert(const QString& deck) { return converter->ConvertPowerPoint(project, deck); }
    // The stamp starts with a slash, so appending it to the data folder gives the export folder.
    QString folder() const { return project.udtProjectPaths_.strDataDir + project.strConvertStamp; }
    QStringList topics() const { return project.slideList.rows(); }
    // Only the first message is returned, and the result is empty when no message was shown.
    QString message() const { return messages.shown.isEmpty() ? QString() : messages.shown.first().text; }
};

// Returns at most `bytes` bytes from the start of the file, or an empty array when the file cannot
// be opened.
QByteArray head(const QString& path, int bytes)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
}

// Share of the picture's pixels that are not (nearly) white, and that are near a colour.
double inkShare(const QImage& image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += qGray(image.pixel(x, y)) < 230;
    // A null picture gives 0/0, a NaN that fails every greater-than or less-than check.
    return double(ink) / (image.width() * image.height());
}

double colourShare(const QImage& image, QRgb colour)
{
    qint64 near = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // A pixel counts as near when each of its channels is within 19 of the colour's.
            near += qAbs(qRed(p) - qRed(colour)) < 20 && qAbs(qGreen(p) - qGreen(colour)) < 20 && qAbs(qBlue(p) - qBlue(colour)) < 20;
        }
    return double(near) / (image.width() * image.height());
}

void expectPicture(const QString& path, const QString& format)
{
    const QByteArray magic = head(path, 4);
    // Any format other than png or jpg is checked as GIF.
    if (format == QLatin1String("png"))
        EXPECT_EQ(magic, QByteArray("\x89PNG")) << path.toStdString();
    else if (format == QLatin1String("jpg"))
        EXPECT_EQ(magic.left(3), QByteArray("\xFF\xD8\xFF")) << path.toStdString();
    else
        EXPECT_EQ(magic, QByteArray("GIF8")) << path.toStdString();
    const QImage image(path);
    // Every converted picture must come out at 480 by 360.
    EXPECT_EQ(image.size(), QSize(480, 360)) << path.toStdString();
}

// An OLE compound file holding empty streams of the given names: the container of a
// password-protected package and of a binary presentation.
void writeCompoundFile(const QString& path, const QStringList& streams)
{
    // The file is three 512-byte sectors: the header, then sector 0 holding the FAT and sector 1
    // holding the directory, as the comments below mark.
    QByteArray file(512 * 3, '\0');
    auto put32 = [&file](int at, quint32 v) { qToLittleEndian<quint32>(v, file.data() + at); };
    auto put16 = [&file](int at, quint16 v) { qToLittleEndian<quint16>(v, file.data() + at); };
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(0x18, 0x3E);
    put16(0x1A, 3);
    put16(0x1C, 0xFFFE);
    put16(0x1E, 9);
    put16(0x20, 6);
    put32(0x2C, 1);          // one FAT sector
    put32(0x30, 1);          // the directory starts at sector 1
    put32(0x38, 0x1000);
    put32(0x3C, 0xFFFFFFFE); // no mini FAT
    put32(0x44, 0xFFFFFFFE); // no DIFAT sectors
    put32(0x4C, 0);          // the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        put32(0x4C + 4 * i, 0xFFFFFFFF);
    for (int i = 0; i < 128; ++i)
        put32(512 + 4 * i, 0xFFFFFFFF);
    put32(512, 0xFFFFFFFD);      // sector 0 holds the FAT
    put32(512 + 4, 0xFFFFFFFE);  // sector 1 ends the directory chain
    const QStringList names = QStringList{QStringLiteral("Root Entry")} + streams;
    // The directory sector holds four 128-byte entries from byte 1024 on: the root plus at most
    // three streams, so any further names are dropped. Three fields of every entry are preset to
    // 0xFFFFFFFF, even in unused slots.
    for (int e = 0; e < 4; ++e) {
        const int at = 1024 + 128 * e;
        put32(at + 0x44, 0xFFFFFFFF);
        put32(at + 0x48, 0xFFFFFFFF);
        put32(at + 0x4C, 0xFFFFFFFF);
        if (e >= names.size())
            continue;
        const QString& n = names.at(e);
        // Names are written as UTF-16 code units, and the length field counts bytes including a
        // terminator: for example, 2 × (10 + 1) = 22 for "Root Entry".
        for (int c = 0; c < n.size(); ++c)
            put16(at + 2 * c, n.at(c).unicode());
        put16(at + 0x40, static_cast<quint16>(2 * (n.size() + 1)));
        file[at + 0x42] = char(e == 0 ? 5 : 2);
        file[at + 0x43] = 1;
        // The root gets 1, and each stream except the last gets the number of the entry after it,
        // which links all the names from the root.
        if (e == 0)
            put32(at + 0x4C, 1);
        else if (e + 1 < names.size())
            put32(at + 0x48, static_cast<quint32>(e + 1));
        put32(at + 0x74, 0xFFFFFFFE);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(file);
}

// One expected slide: its id, its title and its advance time in seconds.
struct Expected {
    qint16 id;
    const char* topic;
    float advance;
};

} // namespace

// A deck as PowerPoint writes it: titles in placeholders, slide ids out of order, one slide with
// a name of its own, transitions inside mc:AlternateContent, a placeholder placed by its layout.
TEST(DeckConversion, PowerPointStyleDeckGivesTitlesIdsTimesAndPictures)
{
    const QString deck = DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    RealConversion c(QStringLiteral("png"));
    ASSERT_TRUE(c.convert(deck)) << c.message().toStdString();
    EXPECT_TRUE(c.messages.shown.isEmpty());

    const Expected expected[] = {{270, "Results 2008", 0}, {256, "TITLE", 0},       {900, "slide3", 0},
                                 {300, "Left", 0},         {257, "Box", 0},         {4000, "Timed", 12.5f},
                                 {258, "Long", 0},         {301, "Hidden slide", 0}, {259, "Chapter Part 9", 0}};
    // The fixed clock gives 01 05 09 07 03 for month, day, hour, minute and second; picture output
    // adds no suffix to the stamp, unlike the pages test.
    EXPECT_EQ(c.project.strConvertStamp, QStringLiteral("/0105090703G"));
    ASSERT_EQ(c.project.colSlideSyn.Count(), 9);
    // Item is 1-based, and each picture is named after the slide's position, not its id.
    for (int i = 0; i < 9; ++i) {
        const clsSlideSyn* item = c.project.colSlideSyn.Item(i + 1);
        EXPECT_EQ(item->intPPTNum, expected[i].id) << i;
        EXPECT_EQ(item->strSynTopic, QLatin1String(expected[i].topic)) << i;
        EXPECT_EQ(item->sngAdvTime, expected[i].advance) << i;
        EXPECT_EQ(item->intPPTIndex, i + 1);
        EXPECT_EQ(item->strSynFile, c.folder() + QStringLiteral("/slide%1.png").arg(i + 1));
        expectPicture(item->strSynFile, QStringLiteral("png"));
    }
    // Each picture shows its own slide: the blue box of slide 2, nothing on slide 3 (an empty
    // title), and the hidden slide 8 drawn like any other.
    EXPECT_GT(colourShare(QImage(c.folder() + QStringLiteral("/slide2.png")), qRgb(0x44, 0x77, 0xAA)), 0.05);
    EXPECT_LT(inkShare(QImage(c.folder() + QStringLiteral("/slide3.png"))), 0.002);
    EXPECT_GT(inkShare(QImage(c.folder() + QStringLiteral("/slide8.png"))), 0.002);
}

TEST(DeckConversion, LibreOfficeDecksInEachPictureFormat)
{
    // LibreOffice's binary writer stores the 12 s of slide 5 as 12288 in a field of milliseconds.
    const struct {
        const char* deck;
        const char* format;
        float timed;
    } cases[] = {{"libreoffice-titles.pptx", "jpg", 12.0f}, {"libreoffice-titles.odp", "gif", 12.0f}, {"libreoffice-titles.ppt", "png", 12.288f}};
    const QStringList topics{"Results 2008", "TITLE", "slide3", "Left", "Timed", "Hidden slide"};
    // The same six-slide deck comes in three formats, each converted to a different picture
    // format; slide ids come out as 256 to 261 in order.
    for (const auto& k : cases) {
        const QString deck = DeckFixture(QLatin1String(k.deck));
        ASSERT_FALSE(deck.isEmpty());
        RealConversion c(QLatin1String(k.format));
        ASSERT_TRUE(c.convert(deck)) << k.deck << ": " << c.message().toStdString();
        ASSERT_EQ(c.project.colSlideSyn.Count(), 6) << k.deck;
        QStringList seen;
        for (int i = 1; i <= 6; ++i) {
            const clsSlideSyn* item = c.project.colSlideSyn.Item(i);
            // LibreOffice's binary export ends a title with an empty paragraph, which the rules
            // turn into a trailing blank.
            seen.append(QString(item->strSynTopic).remove(QRegularExpression(QStringLiteral(" $"))));
            EXPECT_EQ(item->intPPTNum, 255 + i) << k.deck;
            expectPicture(item->strSynFile, QLatin1String(k.format));
        }
        EXPECT_EQ(seen, topics) << k.deck;
        // The fifth slide carries the timing, and the fourth has none.
        EXPECT_FLOAT_EQ(c.project.colSlideSyn.Item(5)->sngAdvTime, k.timed) << k.deck;
        EXPECT_EQ(c.project.colSlideSyn.Item(4)->sngAdvTime, 0.0f) << k.deck;
        EXPECT_GT(inkShare(QImage(c.project.colSlideSyn.Item(6)->strSynFile)), 0.002) << k.deck << ": the hidden slide";
    }
}

TEST(DeckConversion, BinaryAndOpenDocumentDecksKeepTheirOwnSlideIdsAndTimes)
{
    // PowerPoint's slide ids are seldom 256, 257...: a copy of the binary deck gets others in its
    // slide list, the list container of instance 0 (header 0F 00 F0 0F; masters and notes have
    // lists of other instances), whose entries start with the header 00 00 F3 03 14 00 00 00.
    QTemporaryDir dir;
    // At most 16 MiB is read, so the fixture must be smaller than that to be copied whole.
    QByteArray bytes = head(DeckFixture(QStringLiteral("timed.ppt")), 1 << 24);
    const qsizetype list = bytes.indexOf(QByteArray("\x0F\x00\xF0\x0F", 4));
    ASSERT_GE(list, 0);
    // The list header must occur exactly once, so the entries found after it belong to that list.
    ASSERT_EQ(bytes.indexOf(QByteArray("\x0F\x00\xF0\x0F", 4), list + 1), -1);
    const QByteArray entry("\x00\x00\xF3\x03\x14\x00\x00\x00", 8);
    QList<qsizetype> entries;
    // Collects the first three entry headers after the list header, and no more.
    for (qsizetype at = bytes.indexOf(entry, list); at >= 0 && entries.size() < 3; at = bytes.indexOf(entry, at + 1))
        entries.append(at);
    ASSERT_EQ(entries.size(), 3);
    const quint32 ids[] = {300, 270, 1000};
    for (int i = 0; i < 3; ++i)
        qToLittleEndian<quint32>(ids[i], bytes.data() + entries.at(i) + 8 + 12);
    const QString ppt = dir.filePath(QStringLiteral("timed.ppt"));
    QFile f(ppt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();

    // LibreOffice's binary writer keeps seconds times 1024 in a field of milliseconds (6 s for
    // the 5.5 s it rounds); OpenDocument keeps 5.5 s, which LibreOffice's own export rounds.
    const struct {
        QString deck;
        qint16 ids[3];
        float times[3];
    } cases[] = {{ppt, {300, 270, 1000}, {6.144f, 0, 8.192f}},
                 {DeckFixture(QStringLiteral("timed.odp")), {256, 257, 258}, {5.5f, 0, 8}}};
    // 6.144 and 8.192 are 6 × 1024 and 8 × 1024 read back as milliseconds; the OpenDocument deck
    // keeps its ids 256 to 258.
    for (const auto& k : cases) {
        RealConversion c(QStringLiteral("png"));
        ASSERT_TRUE(c.convert(k.deck)) << k.deck.toStdString() << ": " << c.message().toStdString();
        ASSERT_EQ(c.project.colSlideSyn.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const clsSlideSyn* item = c.project.colSlideSyn.Item(i + 1);
            EXPECT_EQ(item->intPPTNum, k.ids[i]) << k.deck.toStdString() << " " << i;
            EXPECT_FLOAT_EQ(item->sngAdvTime, k.times[i]) << k.deck.toStdString() << " " << i;
            expectPicture(item->strSynFile, QStringLiteral("png"));
        }
        // One trailing blank is trimmed from each title before comparing, as in the LibreOffice
        // formats test.
        EXPECT_EQ(c.topics().replaceInStrings(QRegularExpression(QStringLiteral(" $")), QString()),
                  (QStringList{"Opening", "Manual", "Closing"}));
    }
}

TEST(DeckConversion, PagesShowEachSlideBesideTheFramePages)
{
    const QString deck = DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    // The htm format gives HTML pages instead of pictures, and the stamp gains a _files suffix.
    RealConversion c(QStringLiteral("htm"));
    ASSERT_TRUE(c.convert(deck)) << c.message().toStdString();
    EXPECT_EQ(c.project.strConvertStamp, QStringLiteral("/0105090703G_files"));
    const QString folder = c.folder();
    const QStringList pages{"slide0001.htm", "slide0iew.htm", "slide0003.htm", "slide0004.htm", "slide0005.htm",
                            "slide0006.htm", "slide0007.htm", "slide0008.htm", "slide0009.htm"};
    ASSERT_EQ(c.project.colSlideSyn.Count(), 9);
    for (int i = 0; i < 9; ++i) {
        const QString file = c.project.colSlideSyn.Item(i + 1)->strSynFile;
        EXPECT_EQ(file, folder + QLatin1Char('/') + pages.at(i));
        QFile page(file);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << file.toStdString();
        const QByteArray html = page.readAll();
        // Each page draws its slide as SVG, loads script.js and is titled with the slide's topic.
        EXPECT_TRUE(html.contains("<svg") && html.contains("<script src=\"script.js\">")) << file.toStdString();
        EXPECT_TRUE(html.contains("<title>" + c.project.colSlideSyn.Item(i + 1)->strSynTopic.toUtf8() + "</title>"));
    }
    const struct {
        const char* copy;
        const char* source;
    } support[] = {{"pptview.htm", "pptview.htm"}, {"ppttop.htm", "ppttop.htm"}, {"script.js", "script10.js"}};
    // Up to 1 MiB of each support file must match its source in shares; script.js is copied from
    // script10.js.
    for (const auto& s : support)
        EXPECT_EQ(head(folder + QLatin1Char('/') + QLatin1String(s.copy), 1 << 20),
                  head(QStringLiteral(KALVIO_SOURCE_DIR "/shares/") + QLatin1String(s.source), 1 << 20))
            << s.copy;
    // Only the top frame page is shown, once, and the slide list's current row is the first.
    EXPECT_EQ(c.framePages, QStringList{folder + QStringLiteral("/ppttop.htm")});
    EXPECT_EQ(c.project.slideList.currentRow(), 0);
}

TEST(DeckConversion, APdfDeckIsTitledByItsText)
{
    const QString deck = DeckFixture(QStringLiteral("libreoffice-titles.pdf"));
    ASSERT_FALSE(deck.isEmpty());
    RealConversion c(QStringLiteral("jpg"));
    ASSERT_TRUE(c.convert(deck)) << c.message().toStdString();
    // LibreOffice left the hidden slide out of this PDF; the text lines of each page are its
    // shapes, the highest line titles the page, a page without text is "slide" + its position.
    EXPECT_EQ(c.topics(), (QStringList{"Results", "slide2", "slide3", "Left Right", "Timed"}));
    for (int i = 1; i <= 5; ++i) {
        // The PDF's slide ids are simply the page positions 1 to 5.
        EXPECT_EQ(c.project.colSlideSyn.Item(i)->intPPTNum, i);
        expectPicture(c.project.colSlideSyn.Item(i)->strSynFile, QStringLiteral("jpg"));
    }
}

TEST(DeckConversion, DecksThatCannotBeConvertedSayWhy)
{
    QTemporaryDir dir;
    const QString titles = DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(titles.isEmpty());
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        QFile f(dir.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    // Byte i is (7919·i + 13) mod 251, so the bytes start 13, 151, and they are the same in every
    // run.
    QByteArray noise(4096, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919 + 13) % 251);
    // Each file carries only the stream names its case needs, and the streams themselves are
    // empty.
    writeCompoundFile(dir.filePath(QStringLiteral("protected.pptx")), {QStringLiteral("EncryptionInfo"), QStringLiteral("EncryptedPackage")});
    writeCompoundFile(dir.filePath(QStringLiteral("broken.ppt")), {QStringLiteral("PowerPoint Document"), QStringLiteral("Current User")});

    // The cut deck is the first half of a valid deck, and missing.pptx is never written.
    const struct {
        QString deck;
        const char* why;
    } cases[] = {
        {write("damaged.pptx", noise), "The file is not a presentation or it is damaged."},
        {write("cut.pptx", head(titles, static_cast<int>(QFileInfo(titles).size() / 2))), "The file is not a presentation or it is damaged."},
        {write("nothing.ppt", QByteArray()), "The file is empty."},
        {DeckFixture(QStringLiteral("powerpoint-empty.pptx")), "The presentation has no slides."},
        {DeckFixture(QStringLiteral("libreoffice-protected.odp")), "It is protected by a password."},
        {DeckFixture(QStringLiteral("libreoffice-protected.pdf")), "It is protected by a password."},
        {dir.filePath(QStringLiteral("protected.pptx")), "It is protected by a password."},
        {dir.filePath(QStringLiteral("broken.ppt")), "It could not be opened"},
        {dir.filePath(QStringLiteral("missing.pptx")), "The file does not exist or cannot be read."},
    };
    for (const auto& k : cases) {
        // Every refused deck must give one warning that begins with its quoted file name, add no
        // slide or list row, and leave the data folder empty.
        RealConversion c(QStringLiteral("png"));
        EXPECT_FALSE(c.convert(k.deck)) << k.deck.toStdString();
        ASSERT_EQ(c.messages.shown.size(), 1) << k.deck.toStdString();
        const QString text = c.messages.shown.first().text;
        EXPECT_TRUE(text.startsWith(QLatin1Char('"') + QFileInfo(k.deck).fileName() + QStringLiteral("\" could not be converted. ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(k.why))) << text.toStdString();
        EXPECT_EQ(c.messages.shown.first().icon, PromptIcon::Warning);
        EXPECT_EQ(c.project.colSlideSyn.Count(), 0);
        EXPECT_EQ(c.project.slideList.count(), 0);
        EXPECT_TRUE(QDir(c.project.udtProjectPaths_.strDataDir).isEmpty()) << "no export folder left behind";
    }
}

TEST(DeckConversion, WithoutLibreOfficeOnlyPdfDecksConvert)
{
    LibreOfficeService::Options options;
    // A soffice path that cannot exist makes the service unavailable.
    options.soffice = QStringLiteral("/nonexistent/soffice");
    LibreOfficeService none(options);
    EXPECT_FALSE(none.available());
    RealConversion deck(QStringLiteral("png"), none);
    EXPECT_FALSE(deck.convert(DeckFixture(QStringLiteral("powerpoint-titles.pptx"))));
    ASSERT_EQ(deck.messages.shown.size(), 1);
    EXPECT_EQ(deck.message(), QStringLiteral("Powerpoint is not installed on this computer,file can't be converted."));
    EXPECT_EQ(deck.messages.shown.first().icon, PromptIcon::Warning);

    // A PDF still converts without LibreOffice and gives its five pages.
    RealConversion pdf(QStringLiteral("png"), none);
    EXPECT_TRUE(pdf.convert(DeckFixture(QStringLiteral("libreoffice-titles.pdf")))) << pdf.message().toStdString();
    EXPECT_EQ(pdf.project.colSlideSyn.Count(), 5);
}

// Without the UNO bridge (python3-uno missing) every conversion starts LibreOffice itself; hidden
// slides are still drawn.
TEST(DeckConversion, OneLibreOfficeRunPerConversionWithoutTheBridge)
{
    QTemporaryDir dir;
    const QString python = dir.filePath(QStringLiteral("python3"));
    {
        QFile f(python);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The fake python3 answers every call with a JSON reply reporting the uno module missing,
        // and it must be executable for the service to run it.
        f.write("#!/bin/sh\necho '{\"ok\": false, \"noUno\": true, \"error\": \"No module named uno\"}'\n");
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    LibreOfficeService::Options options;
    options.python = python;
    LibreOfficeService once(options);
    RealConversion c(QStringLiteral("gif"), once);
    ASSERT_TRUE(c.convert(DeckFixture(QStringLiteral("powerpoint-titles.pptx")))) << c.message().toStdString();
    ASSERT_EQ(c.project.colSlideSyn.Count(), 9);
    EXPECT_EQ(c.project.colSlideSyn.Item(8)->strSynTopic, QStringLiteral("Hidden slide"));
    EXPECT_GT(inkShare(QImage(c.project.colSlideSyn.Item(8)->strSynFile)), 0.002);
    // The service is not left warm once the conversion is done.
    EXPECT_FALSE(once.isWarm());
}

TEST(DeckConversion, ALibreOfficeThatHangsIsStoppedAtItsTimeLimit)
{
    QTemporaryDir dir;
    const QString fake = dir.filePath(QStringLiteral("soffice"));
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    {
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // exec keeps the shell's pid, so the pid file names the sleeping process that the service
        // must end.
        f.write(QStringLiteral("#!/bin/sh\necho $$ > '%1'\nexec sleep 600\n").arg(pidFile).toUtf8());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    const QString input = DeckFixture(QStringLiteral("libreoffice-titles.odp"));
    // The check runs both with and without keeping LibreOffice running between conversions.
    for (bool keepRunning : {true, false}) {
        QFile::remove(pidFile);
        LibreOfficeService::Options options;
        options.soffice = fake;
        options.keepRunning = keepRunning;
        // Starting and converting each get 1.5 s, and the whole failed run must finish within 12
        // s.
        options.startLimitMs = 1500;
        options.convertLimitMs = 1500;
        LibreOfficeService hung(options);
        QElapsedTimer clock;
        clock.start();
        const LibreOfficeService::Result r = hung.convert(input, dir.filePath(QStringLiteral("out.pptx")),
                                                          QStringLiteral("Impress MS PowerPoint 2007 XML"), false, {});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.contains(QLatin1String("within"))) << r.error.toStdString();
        EXPECT_LT(clock.elapsed(), 12000) << "keepRunning " << keepRunning;
        // The hung program was ended with its group (a zombie waiting for its new parent is gone too).
        const QByteArray pid = head(pidFile, 32).trimmed();
        ASSERT_FALSE(pid.isEmpty());
        QElapsedTimer gone;
        gone.start();
        QByteArray state;
        // Polls /proc every 50 ms for up to 3 s; a missing entry or the zombie state Z counts as
        // ended.
        while (true) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
            state = stat.open(QIODevice::ReadOnly) ? stat.readAll() : QByteArray();
            if (state.isEmpty() || state.contains(") Z") || gone.elapsed() > 3000)
                break;
            QThread::msleep(50);
        }
        EXPECT_TRUE(state.isEmpty() || state.contains(") Z")) << state.toStdString();
    }
}

// A deck backend that must not be reached: the slides have to come from the cache.
class UnreachableBackend : public DeckBackend {
public:
    // Availability and the need for an office come from the real backend, so the converter decides
    // as it would with that backend; only convert() fails the test.
    explicit UnreachableBackend(DeckBackend& real) : m_real(real) {}
    bool officeAvailable() const override { return m_real.officeAvailable(); }
    bool needsOffice(const QString& p) const override { return m_real.needsOffice(p); }
    DeckOutcome convert(const DeckJob&, const std::function<void(double)>&, const std::function<bool()>&) override
    {
        ADD_FAILURE() << "the deck was converted again";
        return DeckOutcome::failure(QStringLiteral("converted again"));
    }

private:
    DeckBackend& m_real;
};

TEST(DeckConversion, ACacheHitWritesWhatAConversionWrote)
{
    QTemporaryDir cacheDir;
    const QString deck = DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    RealConversion fresh(QStringLiteral("jpg"), sharedOffice(), nullptr, cacheDir.path());
    ASSERT_TRUE(fresh.convert(deck)) << fresh.message().toStdString();

    OfficeDeckBackend real(sharedOffice());
    UnreachableBackend cachedOnly(real);
    // This run uses the same cache folder, a backend that fails if reached, and minute 8, so its
    // export folder differs from the first run's and its files must have been written there from
    // the cache.
    RealConversion again(QStringLiteral("jpg"), sharedOffice(), &cachedOnly, cacheDir.path(), 8);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(again.convert(deck)) << again.message().toStdString();
    qInfo() << "cached conversion took" << clock.elapsed() << "ms";
    EXPECT_EQ(again.project.strConvertStamp, QStringLiteral("/0105090803G"));
    // Both folders must hold the same file names.
    EXPECT_EQ(QDir(again.folder()).entryList(QDir::Files), QDir(fresh.folder()).entryList(QDir::Files));
    ASSERT_EQ(again.project.colSlideSyn.Count(), 9);
    for (int i = 1; i <= 9; ++i) {
        clsSlideSyn a = *again.project.colSlideSyn.Item(i);
        const clsSlideSyn& f = *fresh.project.colSlideSyn.Item(i);
        EXPECT_EQ(head(a.strSynFile, 1 << 22), head(f.strSynFile, 1 << 22)) << i;
        EXPECT_EQ(a.strSynFile, again.folder() + QStringLiteral("/slide%1.jpg").arg(i));
        // Once the paths are aligned, the rest of each entry must equal the fresh conversion's.
        a.strSynFile = f.strSynFile;
        EXPECT_EQ(a, f);
    }
}
