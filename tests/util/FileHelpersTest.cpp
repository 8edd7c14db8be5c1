/*
 * Pins down the path and file helpers: splitting a path at its last forward slash, telling files
 * from folders, copying a folder's plain files while counting entries, and pausing while events
 * still run. Each test works in its own temporary folders and writes them through the shared test
 * helpers.
 */
#include "util/FileHelpers.h"

#include "support/TempEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalvio;
using kalvio::test::readFile;
using kalvio::test::writeTextFile;

TEST(FileHelpers, SplitsPathsAtTheLastSlash)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    // Each row gives a path and the expected folder and name. The folder keeps its trailing slash,
    // so folder plus name rebuilds the path; for example, "/a/b.txt" splits into "/a/" and
    // "b.txt".
    const Case cases[] = {
        {"/a/b.txt", "/a/", "b.txt"},
        {"report.txt", "", "report.txt"},
        {"/x", "/", "x"},   // a leading separator alone still splits
        {"/", "/", ""},
        {"a/b/", "a/b/", ""},
        {"C:\\a\\b.txt", "", "C:\\a\\b.txt"}, // a backslash is not a separator here
        {"http://host/p/a.htm", "http://host/p/", "a.htm"},
        {"", "", ""},
    };
    // Both helpers are checked for every case, and the path is streamed with each failure so that
    // a mismatch names its input.
    for (const Case& c : cases) {
        EXPECT_EQ(FolderOf(QString::fromLatin1(c.path)).toStdString(), c.folder) << c.path;
        EXPECT_EQ(FileNameOf(QString::fromLatin1(c.path)).toStdString(), c.name) << c.path;
    }
}

TEST(FileHelpers, ExistenceTests)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.txt"));
    ASSERT_TRUE(writeTextFile(empty, QByteArray()));

    EXPECT_TRUE(FileExists(empty));                 // length 0 still exists
    EXPECT_TRUE(FileExists(dir.path()));            // a folder answers True
    EXPECT_FALSE(FileExists(dir.filePath(QStringLiteral("missing/x.txt"))));
    EXPECT_FALSE(FileExists(QString()));

    EXPECT_TRUE(FolderExists(dir.path()));
    // A plain file is not a folder, and an empty path is neither a file nor a folder.
    EXPECT_FALSE(FolderExists(empty));
    EXPECT_FALSE(FolderExists(QString()));
    EXPECT_FALSE(FolderExists(dir.filePath(QStringLiteral("nope"))));
}

TEST(FileHelpers, CopyFolderFilesCopiesPlainFilesAndCountsEveryEntry)
{
    QTemporaryDir src, dst;
    ASSERT_TRUE(src.isValid() && dst.isValid());
    for (const char* name : {"a.jpg", "b.htm", "c.js"})
        ASSERT_TRUE(writeTextFile(src.filePath(QString::fromLatin1(name)), QByteArray("new ") + name));
    ASSERT_TRUE(writeTextFile(src.filePath(QStringLiteral("sub/inner.txt")), "inner"));
    // The target already holds a.jpg with other contents, so the copy must overwrite it with the
    // source's text.
    ASSERT_TRUE(writeTextFile(dst.filePath(QStringLiteral("a.jpg")), "old"));

    CopyProgress progress;
    CopyFolderFiles(src.path(), dst.path(), progress);

    EXPECT_EQ(progress.intCopyCount, 6); // 3 files, 1 sub-folder, "." and ".."
    EXPECT_TRUE(progress.blnCopyDone);
    EXPECT_EQ(readFile(dst.filePath(QStringLiteral("a.jpg"))), QByteArray("new a.jpg"));
    EXPECT_EQ(readFile(dst.filePath(QStringLiteral("c.js"))), QByteArray("new c.js"));
    // The sub-folder is counted but not copied, so neither it nor its inner file reaches the
    // target.
    EXPECT_FALSE(QFile::exists(dst.filePath(QStringLiteral("sub"))));
    EXPECT_EQ(QDir(dst.path()).entryList(QDir::Files).size(), 3); // no staging files left behind
}

TEST(FileHelpers, CopyOverReadOnlyFileKeepsTheOldFile)
{
    QTemporaryDir src, dst;
    ASSERT_TRUE(writeTextFile(src.filePath(QStringLiteral("a.txt")), "new"));
    const QString target = dst.filePath(QStringLiteral("a.txt"));
    ASSERT_TRUE(writeTextFile(target, "old"));
    // With only owner-read permission the overwrite cannot succeed; the copy must keep the old
    // text and still report itself done.
    QFile::setPermissions(target, QFileDevice::ReadOwner);

    CopyProgress progress;
    CopyFolderFiles(src.path(), dst.path(), progress);
    EXPECT_EQ(readFile(target), QByteArray("old"));
    EXPECT_TRUE(progress.blnCopyDone);
}

TEST(FileHelpers, CopyFromMissingFolderFinishesWithoutCopying)
{
    QTemporaryDir dst;
    CopyProgress progress;
    // A missing source still ends with blnCopyDone set, so anything waiting on that flag is
    // released.
    CopyFolderFiles(dst.filePath(QStringLiteral("missing")), dst.path(), progress);
    EXPECT_EQ(progress.intCopyCount, 0);
    EXPECT_TRUE(progress.blnCopyDone);
}

TEST(FileHelpers, PauseKeepsEventsRunning)
{
    bool fired = false;
    // The 20 ms timer can fire only if PauseMs runs the event loop during its 120 ms wait.
    QTimer::singleShot(20, [&fired] { fired = true; });
    QElapsedTimer t;
    t.start();
    PauseMs(120);
    EXPECT_GE(t.elapsed(), 120);
    EXPECT_TRUE(fired);
}
