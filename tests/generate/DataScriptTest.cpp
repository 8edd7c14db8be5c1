#include "GenerateTestKit.h"

#include "generate/DataScript.h"
#include "generate/ScriptText.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUrl>

using namespace kalvio;
using namespace kalvio::generatetest;
using kalvio::test::readFile;

namespace {

// Where preview mode stores its script, relative to the work root.
const QString kPreviewScript = QStringLiteral("/previewdir/datatable.js");

// The stored text of a run with one item captioned `caption`, for the three stored forms.
struct StoredForms {
    QString utf16;       // datatable.js of a publication
    QByteArray utf8;     // datatablea.js of the same publication
    QString previewText; // datatable.js of the preview
};

// Runs a publish and a preview from the same inputs, so one caption can be compared across all
// three stored forms. The item's time of 0 makes it synchronized, so it appears in the array.
StoredForms storeCaption(GenerateFixture& f, const QString& caption, const QString& intro = QString())
{
    DataScriptInputs in = f.inputs();
    in.presenter.strIntro = intro;
    in.items = {item(f.content(QStringLiteral("a.jpg")), caption, 0)};
    GenerationContext publish = f.context(GenerationMode::Publish);
    WriteDataScript(publish, in, f.webFolder(), GenerationMode::Publish);
    GenerationContext preview = f.context(GenerationMode::Preview);
    WriteDataScript(preview, in, f.workRoot(), GenerationMode::Preview);
    return {readUtf16(f.webFolder() + QStringLiteral("/datatable.js")),
            readFile(f.webFolder() + QStringLiteral("/datatablea.js")), readUtf16(f.workRoot() + kPreviewScript)};
}

// Splits on CR LF because the script uses those line ends. Index 0 is the line after " StrArray =
// new Array(". If that opener is missing, indexOf gives -1, first becomes 0, and the file's own
// first lines are returned. value() gives an empty string past the end.
QString entryLine(const QString& text, int index)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype first = lines.indexOf(QStringLiteral(" StrArray = new Array(")) + 1;
    return lines.value(first + index);
}

} // namespace

TEST(DataScript, WorkedExampleComesOutByteForByte)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    // 125500 ms is written as "g_Duration = 125.5".
    in.mediaDurationMs = 125500;
    // The first, second and fourth fields appear below as g_Title, g_Presenter and g_Intro. The CR
    // LF in the second becomes <br>, and the quotes in the first are backslash-escaped. No g_Logo
    // line is written here.
    in.presenter = {QStringLiteral("Intro \"A\""), QStringLiteral("J. Doe\r\nSales"), QString(), QStringLiteral("Hello"), QString()};
    // Each hrefList entry reads address, caption, time in ms, kind code, then 1,0 in every entry
    // shown. Given -1 and -2, these two items get kinds 1 and 5.
    in.items = {item(QStringLiteral("/work/slide1.jpg"), QStringLiteral("Slide 1"), 0, -1),
                item(QStringLiteral("/work/agenda.htm"), QStringLiteral("Agenda"), 15000, -2)};
    GenerationContext c = f.context(GenerationMode::Preview);
    WriteDataScript(c, in, f.workRoot(), GenerationMode::Preview);

    const QString expected = QStringLiteral(
        "g_AutoStart = false;\r\n"
        "g_Duration = 125.5;\r\n"
        "g_Title = \"Intro \\\"A\\\"\";\r\n"
        "g_Presenter = \"J. Doe<br>Sales\";\r\n"
        "g_Intro = \"Hello\";\r\n"
        " StrArray = new Array(\r\n"
        "  new hrefList(\"file:///work/slide1.jpg\",\"Slide 1\",0,1,1,0),\r\n"
        "  new hrefList(\"file:///work/agenda.htm\",\"Agenda\",15000,5,1,0)\r\n"
        ");\r\n");
    // Builds the expected bytes by hand: the FF FE byte order mark, then each character as its low
    // byte followed by its high byte, i.e. UTF-16 little-endian.
    QByteArray bytes("\xFF\xFE");
    for (const QChar ch : expected)
        bytes.append(static_cast<char>(ch.unicode() & 0xFF)).append(static_cast<char>(ch.unicode() >> 8));
    // Compared once as decoded text, for a readable difference, and once as raw bytes, to prove
    // the byte order mark and the byte order.
    EXPECT_EQ(str(readUtf16(f.workRoot() + kPreviewScript)), str(expected));
    EXPECT_EQ(readFile(f.workRoot() + kPreviewScript), bytes);
    EXPECT_TRUE(c.problems.isEmpty()) << str(c.problems.join(QLatin1Char('\n')));
    EXPECT_TRUE(f.prompter.messages.isEmpty());
}

TEST(DataScript, UserTextEscapesInEveryStoredForm)
{
    struct Case {
        QString caption;
        QString utf16;   // as written into the UTF-16 files
        QByteArray utf8; // as written into the UTF-8 file
    };
    // Each case gives a caption, its escaped form in the UTF-16 files, and its form in the UTF-8
    // file. Both forms put a backslash before quotes and backslashes and turn line breaks into
    // <br>. The UTF-8 form also writes &, < and > as entities and writes <BR> in capitals. "\r\r"
    // counts as two breaks, while "\r \n " counts as one.
    const Case cases[] = {
        {QStringLiteral("say \"hi\" \\ there\r\nnext\nlast"), QStringLiteral("say \\\"hi\\\" \\\\ there<br>next<br>last"),
         "say \\\"hi\\\" \\\\ there<BR>next<BR>last"},
        {QStringLiteral("a\r \n b"), QStringLiteral("a<br>b"), "a<BR>b"},          // CR space LF space is one break
        {QStringLiteral("a\r\rb"), QStringLiteral("a<br><br>b"), "a<BR><BR>b"},
        {QStringLiteral("R&D <1> caf\u00e9"), QStringLiteral("R&D <1> caf\u00e9"), "R&amp;D &lt;1&gt; caf\xC3\xA9"},
        {QStringLiteral("$Z2* kept as a marker"), QStringLiteral("\\\" kept as a marker"), "\\\" kept as a marker"},
        // What a script string cannot hold raw, and what would end the script element it is embedded in.
        {QStringLiteral("a\tb\u2028c\u2029d\x01" "e</script>"), QStringLiteral("a\\u0009b\\u2028c\\u2029d\\u0001e<\\/script>"),
         "a\\u0009b\\u2028c\\u2029d\\u0001e&lt;\\/script&gt;"},
    };
    for (const Case& c : cases) {
        GenerateFixture f;
        const StoredForms forms = storeCaption(f, c.caption);
        // The publish entry carries the bare name a.jpg, time 0 and kind 1.
        const QString utf16Entry = QStringLiteral("  new hrefList(\"a.jpg\",\"") + c.utf16 + QStringLiteral("\",0,1,1,0)");
        EXPECT_EQ(str(entryLine(forms.utf16, 0)), str(utf16Entry)) << str(c.caption);
        EXPECT_TRUE(forms.utf8.contains("  new hrefList(\"a.jpg\",\"" + c.utf8 + "\",0,1,1,0)\r\n"))
            << str(c.caption) << "\n" << forms.utf8.toStdString();
        EXPECT_EQ(str(entryLine(forms.previewText, 0)).find(str(c.utf16)) != std::string::npos, true)
            << str(forms.previewText);
        // datatablea.js starts without a UTF-8 byte order mark.
        EXPECT_FALSE(forms.utf8.startsWith("\xEF\xBB\xBF"));
    }
}

// File names may hold line breaks, quotes and characters that mean something in an address: every
// stored form keeps each entry on its one line, its string closed where it should be.
TEST(DataScript, HostileFileNamesStayInsideTheirScriptStrings)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    // The folder name holds '#', spaces, '%', '?' and an accented letter, each of which must be
    // percent-encoded in a file address.
    const QString folder = QString::fromUtf8("C# talk 50%?\u00e9");
    QDir().mkpath(f.path(QStringLiteral("content/") + folder));
    const QString odd = f.content(folder + QStringLiteral("/two\nlines\r\u2028\"q\".jpg"));
    in.presenter.strLogoPath = f.content(folder + QStringLiteral("/lo\ngo.gif"));
    in.items = {item(odd, QStringLiteral("odd"), 0)};
    GenerationContext preview = f.context(GenerationMode::Preview);
    WriteDataScript(preview, in, f.workRoot(), GenerationMode::Preview);
    const QString previewText = readUtf16(f.workRoot() + kPreviewScript);
    // base is the content folder as a fully encoded file address, so the expected entry depends
    // only on how the odd parts are encoded.
    const QString base = QUrl::fromLocalFile(f.path(QStringLiteral("content"))).toString(QUrl::FullyEncoded);
    // In preview, LF becomes %0A, CR %0D, U+2028 %E2%80%A8 and each quote %22. The address is left
    // with nothing that needs escaping inside a script string.
    EXPECT_EQ(str(entryLine(previewText, 0)),
              str(QStringLiteral("  new hrefList(\"") + base
                  + QStringLiteral("/C%23%20talk%2050%25%3F%C3%A9/two%0Alines%0D%E2%80%A8%22q%22.jpg\",\"odd\",0,1,1,0)")));
    EXPECT_TRUE(previewText.contains(QStringLiteral(" g_Logo = \"") + base
                                     + QStringLiteral("/C%23%20talk%2050%25%3F%C3%A9/lo%0Ago.gif\";\r\n")))
        << str(previewText);

    GenerationContext publish = f.context(GenerationMode::Publish);
    in.strSavePptAs = QStringLiteral("htm"); // the file's own name, lower-cased, is published
    WriteDataScript(publish, in, f.webFolder(), GenerationMode::Publish);
    const QString published = readUtf16(f.webFolder() + QStringLiteral("/datatable.js"));
    EXPECT_EQ(str(entryLine(published, 0)),
              str(QStringLiteral("  new hrefList(\"two\\u000alines\\u000d\\u2028\\\"q\\\".jpg\",\"odd\",0,1,1,0)")));
    const QByteArray utf8 = readFile(f.webFolder() + QStringLiteral("/datatablea.js"));
    EXPECT_TRUE(utf8.contains("  new hrefList(\"two\\u000alines\\u000d\\u2028\\\"q\\\".jpg\",\"odd\",0,1,1,0)\r\n"))
        << utf8.toStdString();
    // In all three forms, every LF belongs to a CR LF line end and no raw U+2028 is left, so each
    // entry stays on its own line.
    for (const QString& text : {previewText, published, QString::fromUtf8(utf8)}) {
        EXPECT_EQ(text.count(QLatin1Char('\n')), text.count(QStringLiteral("\r\n"))) << str(text);
        EXPECT_FALSE(text.contains(QChar(0x2028)));
    }
}

TEST(DataScript, IntroductionBreaksAndMediaLengthInGeneralForm)
{
    GenerateFixture f;
    // The introduction follows the caption rules: "\r \n " gives one break, <br> in UTF-16 and
    // <BR> in UTF-8.
    const StoredForms forms = storeCaption(f, QStringLiteral("x"), QStringLiteral("one\r \n two"));
    EXPECT_TRUE(forms.utf16.contains(QStringLiteral("g_Intro = \"one<br>two\";\r\n"))) << str(forms.utf16);
    EXPECT_TRUE(forms.utf8.contains("g_Intro = \"one<BR>two\";\r\n"));

    // The decimal separator stays "." whatever the locale says.
    const QLocale before;
    // German uses a comma as its decimal separator, which proves the duration ignores the default
    // locale. The old default is restored after the loop, and EXPECT failures do not skip that
    // line.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct {
        qint32 ms;
        const char* text;
    } lengths[] = {{125500, "125.5"}, {90000, "90"}, {0, "0"}, {1, "0.001"}, {3723004, "3723.004"},
                   {2147483647, "2147483.647"}};
    for (const auto& l : lengths) {
        DataScriptInputs in = f.inputs();
        in.mediaDurationMs = l.ms;
        const QString text = BuildDataScriptText(in, GenerationMode::Preview).text;
        EXPECT_TRUE(text.contains(QStringLiteral("g_Duration = %1;\r\n").arg(QLatin1String(l.text)))) << l.ms;
    }
    QLocale::setDefault(before);
}

TEST(DataScript, KindCodesTimesAndOrder)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    // Collection order differs from time order; unsynchronized items stay out.
    in.items = {
        item(QStringLiteral("/c/pic.png"), QStringLiteral("png"), 4000),
        item(QStringLiteral("/c/first.bmp"), QStringLiteral("bmp first"), 1000),
        item(QStringLiteral("/c/s.swf"), QStringLiteral("flash"), 5000),
        item(QStringLiteral("/c/later.bmp"), QStringLiteral("bmp later"), 6000),
        item(QStringLiteral("/c/slide0003.htm"), QStringLiteral("slide page"), 2000, 257),
        item(QStringLiteral("/c/page.HTML"), QStringLiteral("imported page"), 3000, -2),
        item(QStringLiteral("http://example.org/x.jpg"), QStringLiteral("web"), 7000, -6),
        item(QStringLiteral("/c/unsynced.jpg"), QStringLiteral("not shown"), -1),
    };
    // startOffset is in seconds. An offset of 2.5 moves every time back by 2500 ms, while 0.0 and
    // 0.1 leave times unchanged, as the shift below encodes.
    for (const double offset : {0.0, 0.1, 2.5}) {
        in.startOffset = offset;
        const DataScriptText script = BuildDataScriptText(in, GenerationMode::Preview);
        // Seven of the eight items are synchronized. The one at -1 is left out, and the entries
        // come sorted by time, not by their order in the list.
        ASSERT_EQ(script.entries.size(), 7);
        // Kind codes in time order: first.bmp 0, the page given 257 is 2, page.HTML given -2 is 5,
        // pic.png 1, s.swf 3, later.bmp 3, and the address given -6 is 4.
        const int expectedKinds[] = {0, 2, 5, 1, 3, 3, 4};
        const qint32 shift = offset > 0.1 ? 2500 : 0;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(script.entries[i].kind, expectedKinds[i]) << i;
            // Entry i has time (i+1)*1000 less the shift. With an offset of 2.5 the first entry
            // becomes 1000 - 2500 = -1500, so shifted times may go negative.
            EXPECT_EQ(script.entries[i].time, (i + 1) * 1000 - shift) << offset;
        }
        EXPECT_TRUE(script.text.contains(QStringLiteral("(\"file:///c/first.bmp\",\"bmp first\",%1,0,1,0),\r\n")
                                             .arg(1000 - shift)))
            << str(script.text);
        // The last entry has no comma and is followed directly by the closing ");".
        EXPECT_TRUE(script.text.contains(QStringLiteral("(\"http://example.org/x.jpg\",\"web\",%1,4,1,0)\r\n);\r\n")
                                             .arg(7000 - shift)));
        EXPECT_FALSE(script.text.contains(QStringLiteral("unsynced")));
    }
}

TEST(DataScript, NoSynchronizedItemGivesAnEmptyArrayAndCopiesNothing)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    in.items = {item(f.content(QStringLiteral("a.jpg")), QStringLiteral("a"), -1)};
    GenerationContext c = f.context(GenerationMode::Publish);
    WriteDataScript(c, in, f.webFolder(), GenerationMode::Publish);
    // Without a synchronized item, the array opener is followed at once by its close.
    EXPECT_TRUE(readUtf16(f.webFolder() + QStringLiteral("/datatable.js"))
                    .endsWith(QStringLiteral(" StrArray = new Array(\r\n);\r\n")));
    // Only the two scripts are in the web folder: an item that is not synchronized is never
    // copied.
    EXPECT_EQ(QDir(f.webFolder()).entryList(QDir::Files), (QStringList{"datatable.js", "datatablea.js"}));
}

TEST(DataScript, LogoLineInBothModes)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    in.presenter.strLogoPath = f.content(QStringLiteral("Logo.GIF"));
    EXPECT_TRUE(BuildDataScriptText(in, GenerationMode::Preview)
                    .text.contains(QStringLiteral("g_Intro = \"\";\r\n g_Logo = \"file://") + in.presenter.strLogoPath
                                   + QStringLiteral("\";\r\n StrArray")));
    // In a publication the logo is given by its file name, lower-cased.
    EXPECT_TRUE(BuildDataScriptText(in, GenerationMode::Publish).text.contains(QStringLiteral("\r\n g_Logo = \"logo.gif\";\r\n")));
    in.presenter.strLogoPath = f.path(QStringLiteral("content/missing.gif"));
    // A logo path with no file behind it leaves out the g_Logo line altogether.
    EXPECT_FALSE(BuildDataScriptText(in, GenerationMode::Preview).text.contains(QStringLiteral("g_Logo")));
}

TEST(DataScript, PublishNamesSlidesByPositionAndCopiesTheFiles)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    // With strSavePptAs set to "jpg", entries are named slideN by their time order. Each extension
    // comes from the item's own file, lower-cased, with .html written as .htm: Slide9.gif becomes
    // slide1.gif, page.html becomes slide2.htm, Photo.JPG becomes slide3.jpg, and movie.swf
    // becomes slide4.swf.
    in.strSavePptAs = QStringLiteral("jpg");
    in.items = {
        item(f.content(QStringLiteral("Photo.JPG"), "photo"), QStringLiteral("c"), 3000),
        item(f.content(QStringLiteral("page.html"), "page"), QStringLiteral("b"), 2000, -2),
        item(f.content(QStringLiteral("Slide9.gif"), "slide"), QStringLiteral("a"), 1000, 300),
        item(f.content(QStringLiteral("movie.swf"), "flash"), QStringLiteral("d"), 4000, -5),
    };
    GenerationContext c = f.context(GenerationMode::Publish);
    WriteDataScript(c, in, f.webFolder(), GenerationMode::Publish);
    const QString text = readUtf16(f.webFolder() + QStringLiteral("/datatable.js"));
    const char* names[] = {"slide1.gif", "slide2.htm", "slide3.jpg", "slide4.swf"};
    const QByteArray bodies[] = {"slide", "page", "photo", "flash"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(entryLine(text, i).startsWith(QStringLiteral("  new hrefList(\"%1\"").arg(QLatin1String(names[i]))))
            << str(entryLine(text, i));
        EXPECT_EQ(readFile(f.webFolder() + QLatin1Char('/') + QLatin1String(names[i])), bodies[i]);
    }
    // The slide frame pages come along since the web folder had none.
    EXPECT_TRUE(QFileInfo::exists(f.webFolder() + QStringLiteral("/pptview.htm")));
    EXPECT_TRUE(QFileInfo::exists(f.webFolder() + QStringLiteral("/ppttop.htm")));
}

TEST(DataScript, SecureAddressesAreAddressesInBothModes)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    in.strSavePptAs = QStringLiteral("png");
    // An HTTPS address with a backslash. Preview writes it with a forward slash and keeps the
    // scheme's capitals.
    in.items = {item(QStringLiteral("HTTPS://example.org/a\\b.htm"), QStringLiteral("secure"), 0, -6)};
    const QString preview = BuildDataScriptText(in, GenerationMode::Preview).text;
    EXPECT_TRUE(preview.contains(QStringLiteral("(\"HTTPS://example.org/a/b.htm\",\"secure\",0,4,1,0)"))) << str(preview);
    GenerationContext c = f.context(GenerationMode::Publish);
    WriteDataScript(c, in, f.webFolder(), GenerationMode::Publish);
    // Unchanged in a publication; the backslash is escaped so the script keeps it.
    EXPECT_TRUE(readUtf16(f.webFolder() + QStringLiteral("/datatable.js"))
                    .contains(QStringLiteral("(\"HTTPS://example.org/a\\\\b.htm\",\"secure\",0,4,1,0)")));
    EXPECT_TRUE(c.problems.isEmpty()) << str(c.problems.join(QLatin1Char('\n'))); // nothing was copied
}

TEST(DataScript, CollidingPublishNamesStayDistinctAndFoldersKeepTheirCase)
{
    GenerateFixture f;
    const QString a = f.content(QStringLiteral("One/Photo.JPG"), "first");
    const QString b = f.content(QStringLiteral("Two/photo.jpg"), "second");
    // A file already named photo-2.jpg checks that the suffix for a collision skips past a name
    // that is taken.
    const QString c3 = f.content(QStringLiteral("Three/photo-2.jpg"), "third");
    // A publication folder whose own name has capitals: a lower-cased path would be another folder.
    const QString web = f.path(QStringLiteral("My Site/Web"));
    QDir().mkpath(web);
    DataScriptInputs in = f.inputs();
    in.items = {item(a, QStringLiteral("a"), 0), item(b, QStringLiteral("b"), 1000), item(c3, QStringLiteral("c"), 2000),
                item(a, QStringLiteral("a again"), 3000)};
    GenerationContext c = f.context(GenerationMode::Publish);
    WriteDataScript(c, in, web, GenerationMode::Publish);
    const QString text = readUtf16(web + QStringLiteral("/datatable.js"));
    const struct {
        const char* name;
        QByteArray body;
    } expected[] = {{"photo.jpg", "first"}, {"photo-2.jpg", "second"}, {"photo-2-2.jpg", "third"}, {"photo.jpg", "first"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(entryLine(text, i).startsWith(QStringLiteral("  new hrefList(\"%1\"").arg(QLatin1String(expected[i].name))))
            << str(entryLine(text, i));
        EXPECT_EQ(readFile(web + QLatin1Char('/') + QLatin1String(expected[i].name)), expected[i].body) << i;
    }
    EXPECT_TRUE(c.problems.isEmpty()) << str(c.problems.join(QLatin1Char('\n')));
}

// Items named like a file the publication's pages need get a free name instead of replacing it;
// the first entry's name, which the frame page names, is chosen the same way.
TEST(DataScript, ItemsNamedLikeThePagesFilesGetFreeNames)
{
    GenerateFixture f;
    const QString page = f.content(QStringLiteral("Default.htm"), "author page");
    const QString script = f.content(QStringLiteral("kalvio.js"), "author script");
    const QString style = f.content(QStringLiteral("x/theme.css"), "author style");
    const QString other = f.content(QStringLiteral("notes.htm"), "notes");
    DataScriptInputs in = f.inputs();
    in.items = {item(page, QStringLiteral("a"), 0, -2), item(script, QStringLiteral("b"), 1000),
                item(style, QStringLiteral("c"), 2000), item(other, QStringLiteral("d"), 3000, -2)};
    // Reserved names are lower-case. Default.htm, lower-cased, meets both default.htm and
    // default-2.htm, so it becomes default-3.htm, while kalvio.js and theme.css get a -2 suffix.
    in.reservedNames = {QStringLiteral("default.htm"), QStringLiteral("default-2.htm"), QStringLiteral("kalvio.js"),
                        QStringLiteral("theme.css"), QStringLiteral("datatable.js")};
    GenerationContext c = f.context(GenerationMode::Publish);
    WriteDataScript(c, in, f.webFolder(), GenerationMode::Publish);
    const QString text = readUtf16(f.webFolder() + QStringLiteral("/datatable.js"));
    const struct {
        const char* name;
        QByteArray body;
    } expected[] = {{"default-3.htm", "author page"}, {"kalvio-2.js", "author script"}, {"theme-2.css", "author style"},
                    {"notes.htm", "notes"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(entryLine(text, i).startsWith(QStringLiteral("  new hrefList(\"%1\"").arg(QLatin1String(expected[i].name))))
            << str(entryLine(text, i));
        EXPECT_EQ(readFile(f.webFolder() + QLatin1Char('/') + QLatin1String(expected[i].name)), expected[i].body) << i;
    }
    // Files named as reserved are never written from items, so the pages' own files are not
    // replaced.
    EXPECT_FALSE(QFile::exists(f.webFolder() + QStringLiteral("/default.htm")));
    EXPECT_FALSE(QFile::exists(f.webFolder() + QStringLiteral("/kalvio.js")));
    // PublishedFirstName gives the same name the first entry received above.
    EXPECT_EQ(PublishedFirstName(page, QStringLiteral("htm"), in.reservedNames), QStringLiteral("default-3.htm"));
    // Named by position, the same rule holds.
    EXPECT_EQ(PublishedFirstName(page, QStringLiteral("jpg"), {QStringLiteral("slide1.htm")}),
              QStringLiteral("slide1-2.htm"));
}

TEST(DataScript, PublishCarriesTheSlideExportSupportFiles)
{
    GenerateFixture f;
    // The stamp names a folder under the temporary data folder where the slide export's pages and
    // support files sit.
    const QString stamp = QStringLiteral("/0331153045G_files");
    const QString conversion = f.tempData() + stamp;
    const QByteArray support[] = {"slide0001.htm", "Slide0002.HTM", "script.js", "image001.png", "sub/inner.css",
                                  "other/skipped.css"};
    for (const QByteArray& name : support)
        ASSERT_TRUE(test::writeTextFile(conversion + QLatin1Char('/') + QString::fromLatin1(name), name));
    QDir().mkpath(f.webFolder() + QStringLiteral("/sub")); // only existing sub-folders are filled
    ASSERT_TRUE(test::writeTextFile(f.webFolder() + QStringLiteral("/ppttop.htm"), "template's own"));

    DataScriptInputs in = f.inputs();
    in.strConvertStamp = stamp;
    // The only entry is the exported slide0001.htm, with kind 256.
    in.items = {item(conversion + QStringLiteral("/slide0001.htm"), QStringLiteral("s"), 0, 256)};
    GenerationContext c = f.context(GenerationMode::Publish);
    CopyProgress progress;
    WriteDataScript(c, in, f.webFolder(), GenerationMode::Publish, &progress);

    // The web folder's copy holds the bytes written above.
    EXPECT_EQ(readFile(f.webFolder() + QStringLiteral("/slide0001.htm")), QByteArray("slide0001.htm")); // as entry
    EXPECT_FALSE(QFileInfo::exists(f.webFolder() + QStringLiteral("/Slide0002.HTM")));
    EXPECT_EQ(readFile(f.webFolder() + QStringLiteral("/script.js")), QByteArray("script.js"));
    EXPECT_EQ(readFile(f.webFolder() + QStringLiteral("/image001.png")), QByteArray("image001.png"));
    EXPECT_EQ(readFile(f.webFolder() + QStringLiteral("/sub/inner.css")), QByteArray("sub/inner.css"));
    // Sub-folders that are missing from the web folder are neither created nor filled.
    EXPECT_FALSE(QFileInfo::exists(f.webFolder() + QStringLiteral("/other")));
    // ppttop.htm keeps the template's own bytes, and pptview.htm is not added in this case.
    EXPECT_EQ(readFile(f.webFolder() + QStringLiteral("/ppttop.htm")), QByteArray("template's own"));
    EXPECT_FALSE(QFileInfo::exists(f.webFolder() + QStringLiteral("/pptview.htm")));
    EXPECT_EQ(progress.intCopyCount, 7); // six entries at the top, one inside the sub-folder walked into
    EXPECT_TRUE(progress.blnCopyDone);
}

TEST(DataScript, HtmlFrameStylesStoreUtf8ForThePageToEmbed)
{
    GenerateFixture f;
    DataScriptInputs in = f.inputs();
    in.presenter.strTitle = QStringLiteral("Q&A \"live\"");
    for (const GenerationMode mode : {GenerationMode::Preview, GenerationMode::Publish}) {
        // Removed first, so each mode's checks see only what that mode wrote.
        QFile::remove(f.workRoot() + kPreviewScript);
        // "HTML-Frame" makes both modes write the script as UTF-8 to the preview path, with the
        // title's & as &amp;. A copy made by Utf8ScratchDocument goes to foo.xml in the temporary
        // data folder, and no datatable.js appears in the web folder.
        GenerationContext c = f.context(mode, QStringLiteral("HTML-Frame"));
        WriteDataScript(c, in, mode == GenerationMode::Preview ? f.workRoot() : f.webFolder(), mode);
        const QByteArray bytes = readFile(f.workRoot() + kPreviewScript);
        EXPECT_TRUE(bytes.startsWith("g_AutoStart = false;\r\n")) << bytes.toStdString();
        EXPECT_TRUE(bytes.contains("g_Title = \"Q&amp;A \\\"live\\\"\";\r\n")) << bytes.toStdString();
        EXPECT_EQ(readFile(f.tempData() + QStringLiteral("/foo.xml")), Utf8ScratchDocument(BuildDataScriptText(in, mode).text));
    }
    EXPECT_FALSE(QFileInfo::exists(f.webFolder() + QStringLiteral("/datatable.js")));
}

TEST(DataScript, LockedScriptWarnsAndStaysAsItWas)
{
    GenerateFixture f;
    const QString target = f.workRoot() + kPreviewScript;
    ASSERT_TRUE(test::writeTextFile(target, "old"));
    // Read-only permissions make the write fail. The result should be one warning, titled Write
    // File, with the media-player text, and the file kept as "old".
    ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    GenerationContext c = f.context(GenerationMode::Preview);
    WriteDataScript(c, f.inputs(), f.workRoot(), GenerationMode::Preview);
    EXPECT_EQ(readFile(target), QByteArray("old"));
    ASSERT_EQ(f.prompter.messages.size(), 1);
    EXPECT_EQ(f.prompter.messages[0].title, QStringLiteral("Write File"));
    EXPECT_EQ(f.prompter.messages[0].icon, PromptIcon::Warning);
    EXPECT_EQ(str(f.prompter.messages[0].text), str(WriteFileText::kMediaPlayerFile));
    // Gives the owner write permission on the file again once the checks are done.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
