// What the FTP code reads from servers (listings, replies) and the error texts it writes.
#include "publish/FtpError.h"
#include "publish/FtpListing.h"
#include "publish/FtpProtocol.h"

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

using T = FtpEntry::Type;

TEST(FtpListing, ReadsMlsdFactsAndKeepsNamesWhole)
{
    // The facts are separated by ";" and end before the first space, which starts the name; "."
    // and ".." come as cdir and pdir and are left out, fact names and values are read regardless
    // of case ("Type=File"), and a bare "\n" line ending is accepted.
    const QByteArray reply = "type=cdir;modify=20240115103000;perm=el; .\r\n"
                             "type=pdir;modify=20240115103000;perm=el; ..\r\n"
                             "type=dir;modify=20240115103000;perm=el; docs\r\n"
                             "type=file;size=1234;modify=20240115103000; read me.txt\r\n"
                             "Type=File;Size=7; semi;colon.txt\r\n"
                             "type=OS.unix=slink:/srv/x;size=5; link\r\n"
                             "modify=20240115103000;type=dir; www\n";
    // Names are taken whole after that first space, so "read me.txt" keeps its space and
    // "semi;colon.txt" its semicolon; folders have size 0, and a type of the OS.unix=slink kind
    // becomes a Link keeping its size.
    const QList<FtpEntry> expected{{QStringLiteral("docs"), T::Folder, 0},
                                   {QStringLiteral("read me.txt"), T::File, 1234},
                                   {QStringLiteral("semi;colon.txt"), T::File, 7},
                                   {QStringLiteral("link"), T::Link, 5},
                                   {QStringLiteral("www"), T::Folder, 0}};
    EXPECT_EQ(parseMlsdListing(reply), expected);
}

TEST(FtpListing, ReadsUnixAndWindowsListLines)
{
    // entry is false for lines that describe no entry: a total line, "." and "..", and unreadable
    // text.
    const struct {
        const char* line;
        bool entry;
        const char* name;
        T type;
        // In Unix lines the name begins after the time or year column and keeps any spaces; a link
        // drops its " -> target" part and gets size 0, folders get size 0 whatever size is listed,
        // and a line without a group column or with a "+" after the permissions is still read.
        qint64 size;
    } cases[] = {
        // Unix servers
        {"drwxr-xr-x   2 owner    group        4096 Jan 15 10:30 docs", true, "docs", T::Folder, 0},
        {"-rw-r--r--   1 owner    group       14096 Jan 15  2023 read me.txt", true, "read me.txt", T::File, 14096},
        {"-rw-r--r-- 1 1000 1000 512 Dec  3 09:05 2004", true, "2004", T::File, 512},
        {"lrwxrwxrwx   1 owner group 11 Jan  1 00:00 www -> /var/www", true, "www", T::Link, 0},
        {"drwxr-xr-x 2 owner 4096 Mar 5 2021 no group column", true, "no group column", T::Folder, 0},
        {"-rw-r--r--+  1 owner group 3 Jul 4 12:00 acl.txt", true, "acl.txt", T::File, 3},
        {"total 24", false, "", T::Other, 0},
        {"drwxr-xr-x 2 o g 4096 Jan 15 10:30 .", false, "", T::Other, 0},
        {"drwxr-xr-x 2 o g 4096 Jan 15 10:30 ..", false, "", T::Other, 0},
        // Windows (IIS in its DOS style)
        {"01-15-24  10:30AM       <DIR>          docs", true, "docs", T::Folder, 0},
        {"01-15-24  02:05PM                 1234 read me.txt", true, "read me.txt", T::File, 1234},
        {"11-03-2023  23:59                    0 empty.txt", true, "empty.txt", T::File, 0},
        {"01-15-24  10:30AM       <DIR>          Program Files", true, "Program Files", T::Folder, 0},
        {"garbage", false, "", T::Other, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::optional<FtpEntry> entry = parseListLine(QString::fromUtf8(c.line));
        // ASSERT stops the row when presence differs, so the field checks below only run on an
        // entry that exists.
        ASSERT_EQ(entry.has_value(), c.entry);
        if (entry) {
            EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
            EXPECT_EQ(entry->type, c.type);
            EXPECT_EQ(entry->size, c.size);
        }
    }
    // A whole reply keeps the server's order and leaves out what is no entry.
    const QList<FtpEntry> listed = parseListListing("total 8\r\n"
                                                    "drwxr-xr-x 2 o g 4096 Jan 15 10:30 b\r\n"
                                                    "-rw-r--r-- 1 o g 9 Jan 15 10:30 a\r\n");
    // The total line gives no entry, and the server's order b before a is kept rather than sorted.
    EXPECT_EQ(listed, (QList<FtpEntry>{{QStringLiteral("b"), T::Folder, 0}, {QStringLiteral("a"), T::File, 9}}));
}

// "?" matches exactly one character, such as a space or an underscore, "*" matches any run
// including none, the match is case-sensitive and must cover the whole name, so "a.html" fails
// "*.htm".
TEST(FtpListing, MatchesNamesWithWildcards)
{
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"my file.txt", "my?file.txt", true}, {"my_file.txt", "my?file.txt", true}, {"myfile.txt", "my?file.txt", false},
        {"a.htm", "*.htm", true},             {"a.html", "*.htm", false},           {"ABC", "abc", false},
        {"", "*", true},                       {"abcabd", "*ab?", true},             {"abc", "abc*d", false},
    };
    // "abcabd" against "*ab?" needs "*" to pass over the first "ab", so the matcher has to retry
    // after a failed attempt.
    for (const auto& c : cases)
        EXPECT_EQ(ftpNameMatches(QString::fromUtf8(c.name), QString::fromUtf8(c.pattern)), c.match)
            << c.name << " ~ " << c.pattern;
}

TEST(FtpProtocol, GathersRepliesAndReadsWhatTheyName)
{
    FtpReplyCollector collector;
    // Seven lines give four replies: the "211-" line starts a reply that takes in the indented
    // lines until "211 End" closes it.
    for (const char* line : {"220 ready\r\n", "211-Features:\r\n", " MLST type*;size*;\r\n", " UTF8\r\n", "211 End\r\n",
                             "257 \"/a \"\"b\"\"\" is the current directory.\r\n", "550 No such file.\r\n"})
        collector.addLine(line);
    const QList<FtpReply>& replies = collector.replies();
    ASSERT_EQ(replies.size(), 4);
    EXPECT_EQ(replies[0], (FtpReply{220, QStringLiteral("220 ready")}));
    EXPECT_EQ(replies[1].code, 211);
    // A feature is found by its first word on a feature line, compared regardless of case: "utf8"
    // finds "UTF8" and "MLST" is found even though facts follow it.
    EXPECT_TRUE(ftpFeatureOffered(replies[1], QStringLiteral("MLST")));
    EXPECT_TRUE(ftpFeatureOffered(replies[1], QStringLiteral("utf8")));
    EXPECT_FALSE(ftpFeatureOffered(replies[1], QStringLiteral("MDTM")));
    // The folder is read between the outer quotes of the 257 reply with each doubled quote turned
    // back into one; a reply with no quoted folder gives nullopt.
    EXPECT_EQ(ftpPwdFolder(replies[2]), std::optional<QString>(QStringLiteral("/a \"b\"")));
    EXPECT_EQ(ftpPwdFolder(replies[3]), std::nullopt);
    // Only the words after the reply code are kept.
    EXPECT_EQ(ftpReplyWords(replies[3].text), QStringLiteral("No such file."));
}

TEST(FtpProtocol, ResolvesRemotePaths)
{
    const struct {
        const char* current;
        const char* path;
        const char* resolved;
    } cases[] = {{"/", "web", "/web"},          {"/web", "images/", "/web/images"}, {"/web", "/video", "/video"},
                 {"/web", "", "/web"},          {"/", "//a//b", "/a/b"},            {"/home/bob", "..", "/home/bob/.."}};
    // A relative path is joined to the current folder, an absolute one replaces it, an empty one
    // keeps it, trailing and doubled slashes are dropped, and ".." is kept as a name instead of
    // being collapsed.
    for (const auto& c : cases)
        EXPECT_EQ(ftpResolvePath(QString::fromUtf8(c.current), QString::fromUtf8(c.path)), QString::fromUtf8(c.resolved))
            << c.current << " + " << c.path;
    EXPECT_TRUE(ftpSafeArgument(QStringLiteral("a b;c")));
    // CR and LF are refused because they would end the command line and let a second command
    // follow; spaces and semicolons are allowed.
    EXPECT_FALSE(ftpSafeArgument(QStringLiteral("a\r\nDELE x")));
    EXPECT_FALSE(ftpSafeArgument(QStringLiteral("a\nb")));
}

TEST(FtpErrorTexts, SayWhoRefusedAndWhy)
{
    using K = FtpError::Kind;
    const struct {
        FtpError error;
        const char* lastErrorMessage;
        // The first column is the error; lastErrorMessage is what ftpErrorText gives for it.
        const char* internetError; // under the label "InternetConnect"
    } cases[] = {
        {{K::ServerRefused, QStringLiteral("FtpSetCurrentDirectory"), 21, QStringLiteral("Quote command returned error"),
          550, QStringLiteral("550 No such file or directory."), false},
         "550 No such file or directory.",
         "InternetConnect Extd Err: 550 No such file or directory."},
        {{K::ServerRefused, QStringLiteral("InternetConnect"), 67, QStringLiteral("Access denied: 530"), 530,
          QStringLiteral("530-Sorry.\n530 Login incorrect."), false},
         "530-Sorry.\n530 Login incorrect.",
         "InternetConnect Extd Err: 530 Sorry.\nLogin incorrect."},
        {{K::Failed, QStringLiteral("FtpSetCurrentDirectory"), 7, QStringLiteral("Couldn't connect to server"), 0, {}, true},
         "FtpSetCurrentDirectory error code: 7 Message: Couldn't connect to server",
         "InternetConnect error code: 7 Message: Couldn't connect to server"},
        {{K::TimedOut, QStringLiteral("InternetConnect"), 28, QStringLiteral("server response timeout"), 0, {}, true},
         "InternetConnect error code: 28 Message: server response timeout",
         "The request has timed out."},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lastErrorMessage);
        EXPECT_EQ(ftpErrorText(c.error), QString::fromUtf8(c.lastErrorMessage));
        EXPECT_EQ(internetErrorText(c.error, QStringLiteral("InternetConnect")), QString::fromUtf8(c.internetError));
    }
}

} // namespace
