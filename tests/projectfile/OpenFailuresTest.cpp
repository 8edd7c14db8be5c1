/*
 * Tests what opening a project does with files that cannot be read, files that hold no project,
 * text that is not UTF-8, and file or material names that are not valid UTF-8. Each case goes
 * through PrjOpenXML with the fixture's services. It checks the OpenResult, the messages the
 * fixture's prompter collected, and the project's file name and caption. The name tests create
 * files with raw POSIX calls, because those byte names have no exact Qt string. They then check
 * that encodeFileName and decodeFileName carry the bytes round, so reopening or saving reaches the
 * same file.
 */
#include "ProjectTestKit.h"

#include "projectfile/XmlProjectFile.h"
#include "util/FileSystemNames.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

using OpenFailuresTest = ProjectFileTest;

TEST_F(OpenFailuresTest, AFileThatCannotBeReadIsRefusedWithItsReasonAndLeavesAnUntitledProject)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.nct"))));
    // encodeFileName yields the byte name that POSIX calls such as mkfifo and chmod need.
    ASSERT_EQ(::mkfifo(encodeFileName(path(QStringLiteral("pipe.nct"))).constData(), 0600), 0);
    writeAll(path(QStringLiteral("locked.nct")), "<KalvioPrj/>");
    // Mode 0 takes away every permission, which gives the permission-denied case.
    ASSERT_EQ(::chmod(encodeFileName(path(QStringLiteral("locked.nct"))).constData(), 0), 0);
    struct Case {
        QString file;
        const char* reason;
    };
    // Each case pairs a path with the reason text that must appear inside the unreadable message.
    const Case cases[] = {
        {path(QStringLiteral("folder.nct")), "it is a folder"},
        {path(QStringLiteral("pipe.nct")), "it is a named pipe, not a file"},
        {QStringLiteral("/dev/null"), "it is a device, not a file"},
        {path(QStringLiteral("locked.nct")), "permission denied"},
        {QStringLiteral("/proc/self/mem"), "input/output error"}, // a plain file whose reading fails
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        Project p;
        resetHeadless(p);
        prompter.messages.clear();
        // Opening must not wait for a writer on the pipe.
        auto opening = std::async(std::launch::async, [&] {
            OpenResult result = OpenResult::Opened;
            asPlainUser([&] {
                result = PrjOpenXML(p, c.file, services);
                return true;
            });
            return result;
        });
        // After ten seconds the pipe is opened for writing without blocking, which gives the
        // blocked reader a writer. Closing it lets the read see end of file, so the thread can be
        // joined before the case is failed.
        if (opening.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            const int writer = ::open(encodeFileName(c.file).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            opening.wait();
            ADD_FAILURE() << "the open waited on the file";
            continue;
        }
        // A refused file leaves the project untitled rather than named after the unreadable path.
        EXPECT_EQ(opening.get(), OpenResult::Unreadable);
        EXPECT_EQ(prompter.messages, QStringList{projectUnreadableMessage().arg(c.file, QString::fromLatin1(c.reason))});
        EXPECT_EQ(p.strProjectFile, Project::untitledFile());
        EXPECT_EQ(p.caption(), QStringLiteral("Untitled-Kalvio"));
    }
}

TEST_F(OpenFailuresTest, AFileWithNothingOfAProjectOpensWithAWarning)
{
    QByteArray noise(4096, '\0');
    QRandomGenerator random(7);
    for (char& b : noise)
        b = static_cast<char>(random.bounded(256));
    // Setting the first byte to 'x' keeps it from being '<' or the first byte of the binary header
    // used below, so the noise always takes the same reader.
    noise[0] = 'x';
    struct Case {
        const char* name;
        QByteArray bytes;
        OpenResult result;
    };
    // Text, noise and an empty file go through the binary reader and report OpenedBinary. Markup
    // that parses as XML but is no project reports Opened. Every one raises a single unrecognised
    // message, is flagged, and keeps its name.
    const Case cases[] = {
        {"notes.nct", "Shopping list\nmilk\n", OpenResult::OpenedBinary},
        {"noise.nct", noise, OpenResult::OpenedBinary},
        {"page.nct", "<html><body><p>hello</p></body></html>", OpenResult::Opened},
        {"empty.nct", QByteArray(), OpenResult::OpenedBinary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        writeAll(file, c.bytes);
        Project p;
        resetHeadless(p);
        prompter.messages.clear();
        EXPECT_EQ(PrjOpenXML(p, file, services), c.result);
        EXPECT_EQ(prompter.messages, QStringList{projectUnrecognisedMessage().arg(file)});
        EXPECT_TRUE(p.projectFileUnrecognised);
        EXPECT_EQ(p.strProjectFile, file);
        EXPECT_FALSE(p.blnModified());
    }

    // A project, even an empty one, is recognised.
    const QByteArray projects[] = {"<KalvioPrj/>", QByteArray("\xF7\xF9\xF8\xAF\0\0\0\0", 8)};
    for (const QByteArray& bytes : projects) {
        const QString file = path(QStringLiteral("real.nct"));
        writeAll(file, bytes);
        Project p;
        resetHeadless(p);
        prompter.messages.clear();
        // projectWasRead accepts either successful result, since the two byte strings go to
        // different readers.
        EXPECT_TRUE(projectWasRead(PrjOpenXML(p, file, services)));
        EXPECT_TRUE(prompter.messages.isEmpty());
        EXPECT_FALSE(p.projectFileUnrecognised);
    }
}

TEST_F(OpenFailuresTest, UndeclaredTextThatIsNotUtf8IsReadInTheProjectCodePage)
{
    struct Case {
        QByteArray title;
        const char* codePage;
        QString expected;
    };
    const Case cases[] = {
        {"Caf\xE9 \x80 na\xEFve", "windows-1252", QStringLiteral("Café € naïve")},
        {"\xCF\xF0\xE8\xE2\xE5\xF2", "windows-1251", QStringLiteral("Привет")},
        {"Caf\xC3\xA9 \xE2\x82\xAC", "windows-1252", QStringLiteral("Café €")}, // valid UTF-8 stays UTF-8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.codePage);
        writeAll(path(QStringLiteral("t.nct")), "<KalvioPrj><PresenterInfo><Title>" + c.title + "</Title></PresenterInfo></KalvioPrj>");
        // The code page given in services applies only to undeclared text that fails as UTF-8.
        services.codePage = QString::fromLatin1(c.codePage);
        Project p;
        resetHeadless(p);
        ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("t.nct")), services), OpenResult::Opened);
        EXPECT_EQ(p.infoBoxes.values().strTitle, c.expected);
    }
    // A declared encoding is the document's own.
    writeAll(path(QStringLiteral("d.nct")), "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><KalvioPrj><PresenterInfo>"
                                            "<Title>\xC0 la carte</Title></PresenterInfo></KalvioPrj>");
    // This code page would misread the byte, so the expected title proves that the XML declaration
    // wins over services.codePage.
    services.codePage = QStringLiteral("windows-1251");
    Project p;
    resetHeadless(p);
    ASSERT_EQ(PrjOpenXML(p, path(QStringLiteral("d.nct")), services), OpenResult::Opened);
    EXPECT_EQ(p.infoBoxes.values().strTitle, QStringLiteral("À la carte"));
}

// Counts directory entries, including . and .., and returns 0 when the folder cannot be opened.
// Only differences between two counts are used.
int entriesIn(const QByteArray& folder)
{
    int count = 0;
    DIR* dir = ::opendir(folder.constData());
    while (dir && ::readdir(dir))
        ++count;
    if (dir)
        ::closedir(dir);
    return count;
}

TEST_F(OpenFailuresTest, AFileWhoseNameIsNotUtf8OpensAndSavesInPlace)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("names"))));
    const QByteArray folder = encodeFileName(path(QStringLiteral("names")));
    // The name contains bytes that are not valid UTF-8, so it is built and written as bytes.
    const QByteArray name = folder + "/caf\xE9 \xFF.nct";
    {
        Project p;
        resetHeadless(p);
        addMaterial(p, KindImage, QStringLiteral("Pic"), QStringLiteral("/m/p.jpg"));
        const QByteArray text = ProjectXmlText(p, nullptr);
        // O_EXCL makes the call fail if the name already exists, so the file is created exactly
        // once under this byte name.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), static_cast<size_t>(text.size())), text.size());
        ::close(fd);
    }
    // This count lets the save below show that it replaced the file instead of creating a second
    // one beside it.
    const int before = entriesIn(folder);

    // As a command line or a second copy hands the name over: its stray bytes already lost.
    for (const QString& given : {QString::fromLocal8Bit(name), decodeFileName(name)}) {
        Project p;
        resetHeadless(p);
        // Both spellings must lead to the same byte name, and strProjectFile holds a form that
        // encodeFileName turns back into it.
        ASSERT_EQ(PrjOpenXML(p, given, services), OpenResult::Opened);
        EXPECT_EQ(p.colSlideSyn.Count(), 1);
        EXPECT_EQ(encodeFileName(p.strProjectFile), name);
        // The caption shows each stray byte as U+FFFD.
        EXPECT_EQ(p.caption(), QStringLiteral("caf\uFFFD \uFFFD.nct-Kalvio"));
    }

    Project p;
    resetHeadless(p);
    ASSERT_EQ(PrjOpenXML(p, QString::fromLocal8Bit(name), services), OpenResult::Opened);
    addMaterial(p, KindImage, QStringLiteral("Second"), QStringLiteral("/m/s.jpg"));
    // Saving to strProjectFile must write to the original bytes. An unchanged entry count means no
    // new file appeared.
    ASSERT_TRUE(SaveProjectXml(p, p.strProjectFile, services).ok);
    EXPECT_EQ(entriesIn(folder), before);
    Project again;
    resetHeadless(again);
    ASSERT_EQ(PrjOpenXML(again, decodeFileName(name), services), OpenResult::Opened);
    EXPECT_EQ(again.colSlideSyn.Count(), 2);
}

TEST(FileSystemNames, StrayBytesRoundTripAndValidTextIsUtf8)
{
    // The samples mix plain ASCII, valid multi-byte UTF-8 and byte sequences that are not valid
    // UTF-8. Each must come back unchanged after a decode followed by an encode.
    const QByteArray samples[] = {"plain.nct", "caf\xC3\xA9", "\xF0\x9F\x8E\xA5 film", "caf\xE9", "\xC3", "\xED\xA0\x80", "\xC0\xAF", "\xFF\xFE"};
    for (const QByteArray& bytes : samples)
        EXPECT_EQ(encodeFileName(decodeFileName(bytes)), bytes) << bytes.toHex().constData();
    EXPECT_EQ(decodeFileName("caf\xC3\xA9"), QStringLiteral("café"));
    EXPECT_EQ(encodeFileName(QStringLiteral("café 🎥")), QByteArray("caf\xC3\xA9 \xF0\x9F\x8E\xA5"));
    // displayFileName swaps stray bytes for U+FFFD, so the shown name is readable but no longer
    // reaches the file.
    EXPECT_EQ(displayFileName(decodeFileName("a\xE9")), QStringLiteral("a\uFFFD"));
}

// A deck, a video and a picture whose names hold the byte 0xE9 alone (a Latin-1 "é"). The file
// holds text, so their names come back with replacement characters; the project finds the files by
// their bytes again and hands every part names that reach them.
TEST_F(OpenFailuresTest, MaterialWhoseNamesAreNotUtf8IsFoundByItsBytes)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("m"))));
    const QByteArray folder = encodeFileName(path(QStringLiteral("m")));
    const QByteArray deckName = folder + "/d\xE9" "ck.pptx";
    const QByteArray videoName = folder + "/v\xE9" "deo.mp4";
    const QByteArray pictureName = folder + "/ph\xE9" "to.png";
    // Each file's content is its own name, so a read through openableFileName shows which file was
    // reached.
    for (const QByteArray& name : {deckName, videoName, pictureName}) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, name.constData(), static_cast<size_t>(name.size())), name.size());
        ::close(fd);
    }
    deck.slides = {{QStringLiteral("One"), 256}};
    Project p;
    resetHeadless(p);
    // Material is added under decoded names, which the saved text then holds with replacement
    // characters.
    addMaterial(p, KindMedia, QString(), decodeFileName(videoName));
    addMaterial(p, KindDeck, QString(), decodeFileName(deckName));
    addMaterial(p, KindImage, QStringLiteral("Photo"), decodeFileName(pictureName));
    const QString file = path(QStringLiteral("names.nct"));
    ASSERT_TRUE(SaveProjectXml(p, file, services).ok);

    Project opened;
    resetHeadless(opened);
    ASSERT_EQ(PrjOpenXML(opened, file, services), OpenResult::Opened);
    EXPECT_TRUE(prompter.messages.isEmpty()) << prompter.messages.join(QLatin1Char('\n')).toStdString();
    // Opening converted the deck and handed the player the video, each under its exact byte name.
    ASSERT_EQ(deck.converted.size(), 1) << "the deck was found and converted";
    EXPECT_EQ(encodeFileName(deck.converted.first()), deckName);
    EXPECT_EQ(encodeFileName(opened.strMediaFile), videoName);
    ASSERT_EQ(player.files.size(), 1);
    EXPECT_EQ(encodeFileName(player.files.first()), videoName);
    const clsSlideSyn* photo = opened.colSlideSyn.findByTopic(QStringLiteral("Photo"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(encodeFileName(photo->strSynFile), pictureName);

    // Qt's file classes and other programs reach each of them through openableFileName.
    for (const QByteArray& name : {deckName, videoName, pictureName}) {
        const QString shown = decodeFileName(name);
        EXPECT_TRUE(isPlainFile(shown));
        EXPECT_FALSE(QFile::exists(shown)) << "Qt alone cannot reach it by this name";
        const QString openable = openableFileName(shown);
        QFile f(openable);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << openable.toStdString();
        EXPECT_EQ(f.readAll(), name);
        // The openable name keeps the material's suffix.
        EXPECT_TRUE(openable.endsWith(QFileInfo(QString::fromUtf8(name)).suffix()));
    }
    EXPECT_EQ(openableFileName(file), file) << "a name that is text is used as it is";
    // The temporary folder cannot remove what Qt cannot name.
    for (const QByteArray& name : {deckName, videoName, pictureName})
        ::unlink(name.constData());
}

} // namespace

