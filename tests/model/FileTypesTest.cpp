/*
 * Table-driven checks of how paths and texts are sorted into file kinds: by extension, by the last
 * three characters only, as entries of a project file, and as web addresses. They also cover the
 * extension lists each player kind accepts. Each case prints its input on failure, so a broken row
 * is named.
 */
#include "model/FileTypes.h"
#include "model/SlideSyn.h"

#include <gtest/gtest.h>

using namespace kalvio;

TEST(FileTypes, KindByExtensionCoversEveryImportTypeAndIgnoresCase)
{
    struct Case {
        const char* path;
        FileKind kind;
    };
    // Case of the extension does not matter, and only jpg counts, not jpeg. A dot in a directory
    // name is no extension. A scheme at the start makes an Address whatever the ending.
    const Case cases[] = {
        {"/m/talk.WMV", FileKind::Media},  {"/m/talk.mp4", FileKind::Media},    {"/m/a.midi", FileKind::Media},
        {"/m/a.rmvb", FileKind::Media},    {"/m/a.opus", FileKind::Media},      {"/d/deck.PPTX", FileKind::Deck},
        {"/d/deck.odp", FileKind::Deck},   {"/d/deck.pdf", FileKind::Deck},     {"/i/p.jpg", FileKind::Image},
        {"/i/p.jpeg", FileKind::Unknown},  {"/h/a.html", FileKind::Page},       {"/f/a.swf", FileKind::Flash},
        {"/p/x.nct", FileKind::Project},   {"/x/README", FileKind::Unknown},    {"/x.d/README", FileKind::Unknown},
        {"HTTP://host/a.jpg", FileKind::Address}, {"https://host/", FileKind::Address},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KindByExtension(QString::fromLatin1(c.path)), c.kind) << c.path;
}

TEST(FileTypes, ContentRuleLooksAtTheLastThreeCharacters)
{
    struct Case {
        const char* name;
        FileKind kind;
    };
    // No dot is needed: mygif ends in gif and is an Image. a.jpeg and the .bmp path end in tails
    // that give Unknown, so the .gif in a directory name has no effect.
    const Case cases[] = {
        {"a.html", FileKind::Page}, {"a.HTM", FileKind::Page}, {"a.jpeg", FileKind::Unknown},
        {"mygif", FileKind::Image}, {"a.PNG", FileKind::Image}, {"c.swf", FileKind::Flash},
        {"d.txt", FileKind::Unknown}, {"http://h/x", FileKind::Address}, {"/dir.gif/x.bmp", FileKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContentKindByTail(QString::fromLatin1(c.name)), c.kind) << c.name;
}

TEST(FileTypes, MaterialEntriesOfAProjectFile)
{
    struct Case {
        const char* file;
        FileKind kind;
    };
    // Unlike KindByExtension, a project file is Unknown here. Windows-style paths are read, and
    // empty or extensionless text is Unknown.
    const Case cases[] = {
        {"/m/Clip.WMV", FileKind::Media},   {"/m/s.rm", FileKind::Media},       {"/m/s.RA", FileKind::Media},
        {"/m/t.midi", FileKind::Media},     {"/m/t.mpeg", FileKind::Media},     {"/m/talk.mp4", FileKind::Media},
        {"/m/t.webm", FileKind::Media},     {"/m/t.MKV", FileKind::Media},      {"/m/t.m4a", FileKind::Media},
        {"/m/t.ogg", FileKind::Media},      {"/m/t.flac", FileKind::Media},     {"/m/t.opus", FileKind::Media},
        {"C:\\talks\\a.wmv", FileKind::Media}, {"/m/d.PPTX", FileKind::Deck},    {"/m/d.ppsx", FileKind::Deck},
        {"/m/d.odp", FileKind::Deck},       {"/m/page.shtml", FileKind::Page},  {"/m/p.htm", FileKind::Page},
        {"/m/i.Png", FileKind::Image},      {"/m/f.swf", FileKind::Flash},      {"HTTP://x.org/v.wmv", FileKind::Address},
        {"https://x.org/a.jpg", FileKind::Address}, {"/m/i.jpeg", FileKind::Unknown}, {"C:\\media\\notes.doc", FileKind::Unknown},
        {"/p/other.nct", FileKind::Unknown}, {"", FileKind::Unknown},           {"???", FileKind::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaterialKindOf(QString::fromLatin1(c.file)), c.kind) << c.file;
}

TEST(FileTypes, MediaExtensionsFollowThePlayerKind)
{
    // With false, Windows Media takes wmv and midi but not rm or mp4, and Real Media takes rmvb
    // and mp3 but not mid. Passing true widens the Real Media list to include webm.
    const QStringList wm = ExtensionsOf(FileKind::Media, ForWindowsMedia, false);
    const QStringList real = ExtensionsOf(FileKind::Media, ForRealMedia, false);
    EXPECT_TRUE(wm.contains(QStringLiteral("wmv")) && wm.contains(QStringLiteral("midi")));
    EXPECT_FALSE(wm.contains(QStringLiteral("rm")) || wm.contains(QStringLiteral("mp4")));
    EXPECT_TRUE(real.contains(QStringLiteral("rmvb")) && real.contains(QStringLiteral("mp3")));
    EXPECT_FALSE(real.contains(QStringLiteral("mid")));
    EXPECT_TRUE(ExtensionsOf(FileKind::Media, ForRealMedia, true).contains(QStringLiteral("webm")));
    EXPECT_EQ(KindCodeOf(FileKind::Address), KindUrl);
    EXPECT_EQ(KindCodeOf(FileKind::Project), 0);
}

TEST(FileTypes, AWebAddressBeginsWithItsSchemeAndParses)
{
    struct Case {
        const char* text;
        bool address;
    };
    // Only text that begins with http or https, in any letter case, and has a host after the
    // scheme counts. A scheme found later in the text, a leading space, ftp, or any line break
    // makes it no address.
    const Case cases[] = {
        {"http://example.org/", true},
        {"HTTPS://Example.org/a b.htm?x=1#top", true},
        {"https://127.0.0.1:8080/p", true},
        // Texts that merely hold a scheme somewhere are not addresses.
        {"javascript:alert(1)//http://x", false},
        {"javascript:fetch('file:///etc/passwd')//https://x", false},
        {" http://example.org/", false},
        {"see http://example.org/", false},
        {"/home/a/http://x.png", false},
        {"data:text/html,<script>1</script>//http://x", false},
        // Nothing after the scheme, or a line break inside, does not parse as an address.
        {"http://", false},
        {"https:///path", false},
        {"http://exa\nmple.org/", false},
        {"http://example.org/\r", false},
        {"ftp://example.org/", false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(IsWebAddress(text), c.address) << c.text;
        if (!c.address) {
            // Each rejected text must also be kept out of the Address kind by the tail rule, so
            // both checks agree.
            EXPECT_NE(ContentKindByTail(text), FileKind::Address) << c.text;
        }
    }
    // U+2028, the Unicode line separator, counts as a line break too.
    EXPECT_FALSE(IsWebAddress(QStringLiteral("http://example.org/") + QChar(0x2028)));
}
