#include "support/TemplateLibraryFixture.h"
#include "templates/TemplateDescriptor.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kalvio;
using kalvio::templatetest::TemplateLibraryFixture;
using kalvio::templatetest::completeDescriptor;

namespace {

// ok is optional; when given, it receives ReadTemplateDescriptor's result. Every caller passes a
// fixture used for this one call.
udtTemplateInfo readFrom(TemplateLibraryFixture& lib, const QString& xml, bool* ok = nullptr)
{
    // The other Files defaults stay: a preview is written, and details.txt is not.
    TemplateLibraryFixture::Files files;
    files.detailsXml = xml;
    const QString folder = lib.addTemplate(QStringLiteral("t"), files);
    udtTemplateInfo info;
    const bool read = ReadTemplateDescriptor(folder, info);
    if (ok)
        *ok = read;
    return info;
}

udtTemplateInfo allFields(const QString& value)
{
    udtTemplateInfo i;
    // Nineteen fields; the expected record of the complete-descriptor case sets the same nineteen.
    for (QString* f : {&i.TemplateName, &i.VideoFormat, &i.HasVideo, &i.HasAudio, &i.VideoWidth, &i.VideoHeight,
                       &i.PageFormat, &i.Resizeable, &i.PageWidth, &i.PageHeight, &i.HasTitle, &i.HasDescription,
                       &i.HasLogo, &i.LogoWidth, &i.LogoHeight, &i.HasTreeMenu, &i.SlideWidth, &i.SlideHeight,
                       &i.TemplateVersion})
        *f = value;
    return i;
}

} // namespace

TEST(TemplateDescriptor, ReadsEveryFieldOfACompleteDescriptor)
{
    TemplateLibraryFixture lib;
    bool ok = false;
    // The expected values below must match what completeDescriptor writes, apart from the name
    // passed in.
    const udtTemplateInfo info = readFrom(lib, completeDescriptor(QStringLiteral("Blue Sky")), &ok);
    EXPECT_TRUE(ok);
    udtTemplateInfo expected;
    expected.TemplateName = "Blue Sky";
    expected.VideoFormat = "WMV";
    expected.HasVideo = "yes";
    expected.HasAudio = "No";
    expected.VideoWidth = "320";
    expected.VideoHeight = "240";
    expected.PageFormat = "HTML-Frame";
    expected.Resizeable = "yes";
    expected.PageWidth = "800";
    expected.PageHeight = "600";
    expected.HasTitle = "yes";
    expected.HasDescription = "yes";
    expected.HasLogo = "yes";
    expected.LogoWidth = "120";
    expected.LogoHeight = "60";
    expected.HasTreeMenu = "no";
    expected.SlideWidth = "480";
    expected.SlideHeight = "360";
    expected.TemplateVersion = "1.2";
    EXPECT_EQ(expected, info);
}

TEST(TemplateDescriptor, SummaryIsTwelveCrLfLinesByteForByte)
{
    TemplateLibraryFixture lib;
    const udtTemplateInfo info = readFrom(lib, completeDescriptor(QStringLiteral("Blue Sky")));
    // Twelve lines: a header, the name indented by two spaces, then ten labels padded to 16
    // characters. VideoSize joins width and height with an uppercase X: 320 and 240 give 320X240.
    // Page sizes, logo and slide sizes, and the version are not part of the summary.
    const QByteArray expected = "Kalvio Template:\r\n"
                                "  Blue Sky\r\n"
                                "Page Style:     HTML-Frame\r\n"
                                "AV Format:      WMV\r\n"
                                "HasVideo:       yes\r\n"
                                "HasAudio:       No\r\n"
                                "VideoSize:      320X240\r\n"
                                "HasTreeMenu :   no\r\n"
                                "HasLogo:        yes\r\n"
                                "HasTitle:       yes\r\n"
                                "HasDescription: yes\r\n"
                                "SlideResizeable:yes\r\n";
    // Compared as UTF-8 bytes, so the CR LF endings and the padding are checked exactly.
    EXPECT_EQ(expected, TemplateSummary(info).toUtf8());
}

TEST(TemplateDescriptor, MissingElementGivesQuestionMarks)
{
    TemplateLibraryFixture lib;
    QString xml = completeDescriptor(QStringLiteral("NoLogo"));
    xml.remove(QStringLiteral("<HasLogo>yes</HasLogo>"));
    const udtTemplateInfo info = readFrom(lib, xml);
    EXPECT_EQ(QStringLiteral("???"), info.HasLogo);
    EXPECT_EQ(QStringLiteral("yes"), info.HasTitle);
    EXPECT_TRUE(TemplateSummary(info).contains(QStringLiteral("\r\nHasLogo:        ???\r\n")))
        << TemplateSummary(info).toStdString();
}

TEST(TemplateDescriptor, ElementsAreFoundAnywhereBelowTheirGroupFirstInDocumentOrder)
{
    TemplateLibraryFixture lib;
    // TemplateName is found inside Meta, trimmed of surrounding whitespace, and the first
    // occurrence beats the later "Second". PageFormat is found one level down inside Inner. CDATA
    // gives its raw text. An empty element gives "". HasVideo sits outside AudioVideo and is not
    // looked at.
    const QString xml = QStringLiteral(
        "<KalvioTemplate>"
        "<Meta><TemplateName>  Nested\n </TemplateName></Meta><TemplateName>Second</TemplateName>"
        "<Page><HasLogo>page logo</HasLogo><Inner><PageFormat>CSS</PageFormat></Inner>"
        "<HasTitle><![CDATA[a<b]]></HasTitle><HasTreeMenu></HasTreeMenu></Page>"
        "<AudioVideo><VideoFormat>RM</VideoFormat></AudioVideo>"
        "<HasVideo>outside its group</HasVideo>"
        "</KalvioTemplate>");
    const udtTemplateInfo info = readFrom(lib, xml);
    EXPECT_EQ(QStringLiteral("Nested"), info.TemplateName);
    EXPECT_EQ(QStringLiteral("CSS"), info.PageFormat);
    EXPECT_EQ(QStringLiteral("a<b"), info.HasTitle);
    EXPECT_EQ(QStringLiteral(""), info.HasTreeMenu); // present but empty is not missing
    EXPECT_EQ(QStringLiteral("RM"), info.VideoFormat);
    EXPECT_EQ(QStringLiteral("???"), info.HasVideo);  // only looked for below "AudioVideo"
    EXPECT_EQ(QStringLiteral("???"), info.TemplateVersion);
}

// The same document in three byte forms must give one name: a Latin-1 declaration, UTF-8 without a
// declaration, and UTF-16 after a byte order mark.
TEST(TemplateDescriptor, ReadsDescriptorsInTheirDeclaredEncoding)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const QString expected = QString::fromUtf8("Caf\xc3\xa9 Br\xc3\xbcn");
    const QByteArray body = "<KalvioTemplate><TemplateName>Caf\xe9 Br\xfcn</TemplateName></KalvioTemplate>";
    // The mark is followed by the QString's UTF-16 code units in host byte order, two bytes per
    // unit.
    QByteArray utf16("\xff\xfe", 2);
    const QString text = QStringLiteral("<KalvioTemplate><TemplateName>") + expected + QStringLiteral("</TemplateName></KalvioTemplate>");
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const Case cases[] = {
        {"latin-1 declared", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + body},
        {"utf-8", text.toUtf8()},
        {"utf-16 with byte order mark", utf16},
    };
    for (const Case& c : cases) {
        TemplateLibraryFixture lib;
        // details.xml is left out of Files and written raw below, so the fixture does not
        // re-encode these bytes.
        const QString folder = lib.addTemplate(QStringLiteral("enc"), {true, {}, QByteArray("t"), Qt::gray});
        QFile f(folder + QStringLiteral("/details.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        udtTemplateInfo info;
        ASSERT_TRUE(ReadTemplateDescriptor(folder, info)) << c.name;
        EXPECT_EQ(expected, info.TemplateName) << c.name;
        EXPECT_EQ(QStringLiteral("???"), info.HasLogo) << c.name;
    }
}

TEST(TemplateDescriptor, MissingGroupsAndForeignRootGiveQuestionMarks)
{
    struct Case {
        const char* name;
        QString xml;
        udtTemplateInfo expected;
    };
    QString noPage = completeDescriptor(QStringLiteral("P"));
    noPage.replace(QStringLiteral("<Page>"), QStringLiteral("<Pages>")).replace(QStringLiteral("</Page>"), QStringLiteral("</Pages>"));
    udtTemplateInfo noPageExpected;
    {
        TemplateLibraryFixture lib;
        noPageExpected = readFrom(lib, completeDescriptor(QStringLiteral("P")));
        for (QString* f : {&noPageExpected.PageFormat, &noPageExpected.Resizeable, &noPageExpected.PageWidth,
                           &noPageExpected.PageHeight, &noPageExpected.HasTitle, &noPageExpected.HasTreeMenu,
                           &noPageExpected.HasDescription, &noPageExpected.HasLogo, &noPageExpected.LogoWidth,
                           &noPageExpected.LogoHeight, &noPageExpected.SlideWidth, &noPageExpected.SlideHeight})
            *f = QStringLiteral("???");
    }
    QString noAv = completeDescriptor(QStringLiteral("A"));
    noAv.replace(QStringLiteral("AudioVideo>"), QStringLiteral("Media>"));
    udtTemplateInfo noAvExpected;
    {
        TemplateLibraryFixture lib;
        noAvExpected = readFrom(lib, completeDescriptor(QStringLiteral("A")));
        for (QString* f : {&noAvExpected.VideoFormat, &noAvExpected.HasVideo, &noAvExpected.HasAudio,
                           &noAvExpected.VideoWidth, &noAvExpected.VideoHeight})
            *f = QStringLiteral("???");
    }
    QString foreign = completeDescriptor(QStringLiteral("F"));
    foreign.replace(QStringLiteral("KalvioTemplate>"), QStringLiteral("OtherTemplate>"));

    const Case cases[] = {
        {"no Page", noPage, noPageExpected},
        {"no AudioVideo", noAv, noAvExpected},
        {"foreign root", foreign, allFields(QStringLiteral("???"))},
    };
    for (const Case& c : cases) {
        TemplateLibraryFixture lib;
        bool ok = false;
        EXPECT_EQ(c.expected, readFrom(lib, c.xml, &ok)) << c.name;
        // A well-formed document of the wrong shape still counts as a successful read.
        EXPECT_TRUE(ok) << c.name;
    }
}

TEST(TemplateDescriptor, UnreadableDescriptorLeavesFieldsAsTheyWere)
{
    // A mismatched end tag and text that is not XML both make the read fail.
    for (const QString& xml : {QStringLiteral("<KalvioTemplate><TemplateName>x</TemplateNam>"), QStringLiteral("not xml at all")}) {
        TemplateLibraryFixture lib;
        TemplateLibraryFixture::Files files;
        files.detailsXml = xml;
        const QString folder = lib.addTemplate(QStringLiteral("bad"), files);
        udtTemplateInfo info; // all ""
        EXPECT_FALSE(ReadTemplateDescriptor(folder, info)) << xml.toStdString();
        // A failed read writes nothing, so the record stays all empty.
        EXPECT_EQ(udtTemplateInfo{}, info) << xml.toStdString();
        // Even an empty record gives twelve lines; the VideoSize line keeps its bare "X".
        EXPECT_EQ(QByteArray("Kalvio Template:\r\n  \r\nPage Style:     \r\nAV Format:      \r\nHasVideo:       \r\n"
                             "HasAudio:       \r\nVideoSize:      X\r\nHasTreeMenu :   \r\nHasLogo:        \r\n"
                             "HasTitle:       \r\nHasDescription: \r\nSlideResizeable:\r\n"),
                  TemplateSummary(info).toUtf8());
    }
    udtTemplateInfo kept = allFields(QStringLiteral("old"));
    // A folder that does not exist also fails and keeps the earlier "old" values.
    EXPECT_FALSE(ReadTemplateDescriptor(QStringLiteral("/nonexistent/folder"), kept));
    EXPECT_EQ(allFields(QStringLiteral("old")), kept);
}

TEST(TemplateDescriptor, DescriptionTextIsReadUnchanged)
{
    TemplateLibraryFixture lib;
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    // CR LF, tabs and a missing final newline are kept. UTF-8 is decoded. The third case's bytes
    // are not valid UTF-8 and must read as the same text as the second.
    const Case cases[] = {
        {QByteArray("Line one\r\n  indented\ttab\r\nno end"), QStringLiteral("Line one\r\n  indented\ttab\r\nno end")},
        {QByteArray("caf\xc3\xa9 \xe2\x82\xac"), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")},
        // 8-bit Western text, as such descriptions were commonly saved.
        {QByteArray("caf\xe9 \x80"), QString::fromUtf8("caf\xc3\xa9 \xe2\x82\xac")},
    };
    for (const Case& c : cases) {
        // One file is rewritten for each case; Truncate keeps a shorter text from leaving the tail
        // of the previous one.
        QFile f(lib.programDir() + QStringLiteral("/details.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        const DescriptionText read = ReadDescriptionText(f.fileName());
        EXPECT_EQ(DescriptionText::Status::Ok, read.status);
        EXPECT_EQ(c.expected, read.text);
    }
    // A missing file and a folder both give Failed.
    EXPECT_EQ(DescriptionText::Status::Failed, ReadDescriptionText(lib.programDir() + QStringLiteral("/none.txt")).status);
    EXPECT_EQ(DescriptionText::Status::Failed, ReadDescriptionText(lib.libraryDir()).status); // a folder
}
