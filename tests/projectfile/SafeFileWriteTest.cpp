/*
 * Tests writeFileReplacing, which replaces a file's bytes and returns an empty string on success
 * or a reason text on failure, keeping a backup copy in a given folder while it works. The fixture
 * writes inside a temporary folder with backups under cache/backups. leftBehind gathers the hidden
 * files beside the targets and anything still in the backup folder, which a completed write leaves
 * empty. The cases cover permission bits and the umask, symbolic and hard links, ownership under
 * root, a read-only folder, a full disk, and a project save that goes through the same writer.
 */
#include "ProjectTestKit.h"

#include "projectfile/SafeFileWrite.h"
#include "projectfile/XmlProjectFile.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

// lstat rather than stat, so that a symbolic link is reported as the link itself and the link test
// can see the links survive the write.
struct stat statOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

class SafeFileWriteTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QString backups() const { return dir.filePath(QStringLiteral("cache/backups")); }
    // Every write made through the fixture passes the same backup folder.
    QString write(const QString& name, const QByteArray& bytes) { return writeFileReplacing(path(name), bytes, backups()); }
    // Scratch files (hidden, beside the target) and backups that outlived the write.
    QStringList leftBehind() const
    {
        // Only names beginning with a dot are taken from the target folder, so the ordinary files
        // the tests create themselves are not counted.
        return QDir(dir.path()).entryList(QStringList{QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
            + QDir(backups()).entryList(QDir::Files | QDir::Hidden);
    }

    QTemporaryDir dir;
};

TEST_F(SafeFileWriteTest, KeepsThePermissionBitsAndNewFilesFollowTheUmask)
{
    // Each mode differs in its group or other bits, so every pass shows that the old file's exact
    // bits carry over.
    for (mode_t mode : {0600, 0640, 0604, 0664, 0755}) {
        SCOPED_TRACE(mode);
        writeAll(path(QStringLiteral("p.nct")), "old");
        ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("p.nct"))).constData(), mode), 0);
        EXPECT_EQ(write(QStringLiteral("p.nct"), "new"), QString());
        EXPECT_EQ(readAll(path(QStringLiteral("p.nct"))), QByteArray("new"));
        EXPECT_EQ(statOf(path(QStringLiteral("p.nct"))).st_mode & 07777, mode);
    }
    // With umask 027, a file created with mode 0666 ends as 0666 & ~027 = 0640, which is the mode
    // expected for fresh.nct.
    const mode_t before = ::umask(027);
    EXPECT_EQ(write(QStringLiteral("fresh.nct"), "new"), QString());
    ::umask(before);
    EXPECT_EQ(statOf(path(QStringLiteral("fresh.nct"))).st_mode & 07777, 0640u);
    EXPECT_EQ(leftBehind(), QStringList());
}

TEST_F(SafeFileWriteTest, WritesThroughSymbolicLinksToTheirTarget)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("real"))));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("links"))));
    writeAll(path(QStringLiteral("real/p.nct")), "old");
    // links/a.nct -> b.nct -> ../real/p.nct, both relative.
    ASSERT_EQ(::symlink("../real/p.nct", QFile::encodeName(path(QStringLiteral("links/b.nct"))).constData()), 0);
    // a.nct points to b.nct, so the writer has to follow two relative hops, each resolved from the
    // folder of the link that holds it.
    ASSERT_EQ(::symlink("b.nct", QFile::encodeName(path(QStringLiteral("links/a.nct"))).constData()), 0);
    // A link whose file does not exist yet.
    ASSERT_EQ(::symlink("../real/new.nct", QFile::encodeName(path(QStringLiteral("links/n.nct"))).constData()), 0);

    // Both writes go through links; the checks after them show that each link is still a link and
    // that the bytes landed in the final targets, including real/new.nct, which the write itself
    // created.
    EXPECT_EQ(write(QStringLiteral("links/a.nct"), "new"), QString());
    EXPECT_EQ(write(QStringLiteral("links/n.nct"), "made"), QString());
    EXPECT_TRUE(S_ISLNK(statOf(path(QStringLiteral("links/a.nct"))).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(path(QStringLiteral("links/b.nct"))).st_mode));
    EXPECT_TRUE(S_ISLNK(statOf(path(QStringLiteral("links/n.nct"))).st_mode));
    EXPECT_EQ(readAll(path(QStringLiteral("real/p.nct"))), QByteArray("new"));
    EXPECT_EQ(readAll(path(QStringLiteral("real/new.nct"))), QByteArray("made"));
}

TEST_F(SafeFileWriteTest, AHardLinkedFileStaysOneFile)
{
    writeAll(path(QStringLiteral("p.nct")), "old content");
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("p.nct"))).constData(),
                     QFile::encodeName(path(QStringLiteral("q.nct"))).constData()),
              0);
    const ino_t inode = statOf(path(QStringLiteral("p.nct"))).st_ino;
    // With a second name on the file, the new bytes must go into the same inode, or q.nct would
    // keep the old content.
    EXPECT_EQ(write(QStringLiteral("p.nct"), "new"), QString());
    EXPECT_EQ(readAll(path(QStringLiteral("q.nct"))), QByteArray("new"));
    EXPECT_EQ(statOf(path(QStringLiteral("p.nct"))).st_ino, inode);
    EXPECT_EQ(statOf(path(QStringLiteral("q.nct"))).st_nlink, 2u);
    EXPECT_EQ(leftBehind(), QStringList()); // the backup goes once the write is complete
}

TEST_F(SafeFileWriteTest, AnotherUsersFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    writeAll(path(QStringLiteral("p.nct")), "old");
    const QByteArray name = QFile::encodeName(path(QStringLiteral("p.nct")));
    // The file is given to uid and gid 65534, so the writer, running as root, has to keep an owner
    // different from its own.
    ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    EXPECT_EQ(write(QStringLiteral("p.nct"), "new"), QString());
    const struct stat st = statOf(path(QStringLiteral("p.nct")));
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readAll(path(QStringLiteral("p.nct"))), QByteArray("new"));
}

TEST_F(SafeFileWriteTest, AWritableFileInAReadOnlyFolderIsWrittenInPlaceAfterABackup)
{
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("ro"))));
    writeAll(path(QStringLiteral("ro/p.nct")), "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("ro/p.nct"))).constData(), 0620), 0);
    // Mode 0555 forbids new entries in the folder, so no scratch file can be made beside p.nct,
    // yet p.nct itself stays writable by its owner.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("ro"))).constData(), 0555), 0);
    QString written;
    QString created;
    QString noBackup;
    // asPlainUser drops the capabilities that bypass permissions, so the folder's mode applies
    // even when the tests run as root.
    asPlainUser([&] {
        written = write(QStringLiteral("ro/p.nct"), "new and longer");
        created = write(QStringLiteral("ro/other.nct"), "new");
        // Without a place for the backup nothing is written.
        noBackup = writeFileReplacing(path(QStringLiteral("ro/p.nct")), "lost", path(QStringLiteral("ro/p.nct/backups")));
        return true;
    });
    ::chmod(QFile::encodeName(path(QStringLiteral("ro"))).constData(), 0755);
    EXPECT_EQ(written, QString());
    // A new file cannot be written in place, so its creation fails with the system's error text.
    EXPECT_EQ(created, QStringLiteral("Permission denied"));
    EXPECT_TRUE(noBackup.startsWith(QStringLiteral("no backup copy could be made"))) << noBackup.toStdString();
    EXPECT_EQ(readAll(path(QStringLiteral("ro/p.nct"))), QByteArray("new and longer"));
    EXPECT_EQ(statOf(path(QStringLiteral("ro/p.nct"))).st_mode & 07777, 0620u);
    // Only p.nct is left in the folder: no scratch file, and no other.nct.
    EXPECT_EQ(QDir(path(QStringLiteral("ro"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.nct")});
    // The backup folder the writer created is readable by its owner alone.
    EXPECT_EQ(statOf(backups()).st_mode & 0777, 0700u);
    EXPECT_EQ(leftBehind(), QStringList());
}

TEST_F(SafeFileWriteTest, AFailedWriteInPlaceGivesTheOldBytesBackAndKeepsTheBackup)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system needs root";
    const QString disk = path(QStringLiteral("disk"));
    ScopedTmpfs fs(disk, QStringLiteral("64k"));
    ASSERT_TRUE(fs.mounted());
    const QString file = disk + QStringLiteral("/p.nct");
    writeAll(file, "old");
    // A second name makes the write go in place.
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(disk + QStringLiteral("/q.nct")).constData()), 0);
    QFile filler(disk + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // 4 KiB blocks are written until a write or a flush fails, which fills the 64k mount.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // 256 KiB cannot fit, so the in-place write fails partway and the writer has to put the old
    // bytes back from its backup.
    const QString reason = writeFileReplacing(file, QByteArray(256 * 1024, 'x'), backups());
    EXPECT_TRUE(reason.startsWith(QStringLiteral("No space left on device; a copy of the previous file is kept at ")))
        << reason.toStdString();
    EXPECT_EQ(readAll(file), QByteArray("old"));
    const QStringList kept = QDir(backups()).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    // The reason ends with the backup's full path: the backup folder plus the one file kept there.
    EXPECT_TRUE(reason.endsWith(backups() + QLatin1Char('/') + kept[0]));
    EXPECT_EQ(readAll(backups() + QLatin1Char('/') + kept[0]), QByteArray("old"));
}

TEST_F(SafeFileWriteTest, ASaveKeepsThePermissionsOfTheProjectFile)
{
    Project project;
    resetHeadless(project);
    ProjectFileServices none;
    const QString file = path(QStringLiteral("private.nct"));
    // The file starts as a bare project element with mode 0600, and the mode is checked again
    // after SaveProjectXml has replaced its content.
    writeAll(file, "<KalvioPrj/>");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    addMaterial(project, KindImage, QStringLiteral("Pic"), QStringLiteral("/m/p.jpg"));
    ASSERT_TRUE(SaveProjectXml(project, file, none).ok);
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
}

} // namespace
