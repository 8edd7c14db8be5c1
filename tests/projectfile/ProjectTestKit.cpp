/*
 * Implements the shared helpers of the project file tests: a tmpfs mount that lasts as long as its
 * object, a way to run code without root's permission-bypassing capabilities, whole-file read and
 * write, and builders that put materials and synchronization points into a project the way the
 * application's commands do. addMaterial returns the stored item so that synchronize can be called
 * on it afterwards, and both mark the project modified.
 */
#include "ProjectTestKit.h"

#include "projectfile/ProjectReset.h"
#include "model/TimeValues.h"
#include "util/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace kalvio::pftest {

ScopedTmpfs::ScopedTmpfs(const QString& dir, const QString& size)
    : m_dir(dir)
{
    QDir().mkpath(dir);
    // m_mounted is set only when mount exits with 0, so a failed mount, for example without root,
    // leaves it false and the destructor then runs no umount.
    m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                             QStringLiteral("size=") + size, QStringLiteral("tmpfs"), dir}) == 0;
}

ScopedTmpfs::~ScopedTmpfs()
{
    if (m_mounted)
        QProcess::execute(QStringLiteral("umount"), {m_dir});
}

bool ScopedTmpfs::remountReadOnly() const
{
    // Remounting read-only keeps the files on the mount but makes every later write to it fail.
    return QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir}) == 0;
}

bool asPlainUser(const std::function<bool()>& work)
{
    bool result = false;
    std::thread worker([&] {
        // Capabilities belong to a thread: dropping them here leaves the test's other threads as
        // they were.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2]{};
        // If capget fails, the capabilities are left as they are and work still runs; with version
        // 3 the kernel fills two 32-bit words, and the three dropped capabilities all lie in the
        // first.
        if (::syscall(SYS_capget, &header, data) == 0) {
            const unsigned dropped = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
            // Only the effective set is cleared, since that is the set the kernel checks for file
            // permissions.
            data[0].effective &= ~dropped;
            if (::syscall(SYS_capset, &header, data) != 0) {
                ADD_FAILURE() << "the permission capabilities could not be dropped";
                // Returning here skips work and leaves result false.
                return;
            }
        }
        result = work();
    });
    // The join has to come before the return, because the thread writes result through a reference
    // to this stack frame.
    worker.join();
    return result;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened reads as an empty array, just like an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_* in a void helper returns only from this helper, not from the calling test; the
    // failure is still recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void resetHeadless(Project& project)
{
    ResetProject(project, ResetServices{});
}

clsSlideSyn* addMaterial(Project& project, qint16 kind, const QString& topic, const QString& file)
{
    clsSlideSyn item;
    item.intPPTNum = kind;
    item.strSynFile = file;
    item.strTKey = project.nextNodeKey();
    // Media and deck entries get no slide list row and keep an empty topic, so their list number
    // stays at its default.
    const bool listed = kind != KindMedia && kind != KindDeck;
    if (listed) {
        item.strSynTopic = topic;
        item.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(topic);
    }
    if (kind == KindMedia)
        project.strMediaFile = file;
    project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(kind), item.strTKey,
                                  kind == KindUrl ? file : FileNameOf(file));
    project.setModified(true);
    return project.colSlideSyn.Add(item);
}

void synchronize(Project& project, clsSlideSyn* item, qint32 ms, qint16 level)
{
    item->lngSynTime = ms;
    item->blnSyn = true;
    item->nLevel = level;
    // The sync row holds the topic, the time as FormatMs gives it, and the topic again.
    project.syncList.addRow({item->strSynTopic, FormatMs(ms), item->strSynTopic});
    project.setModified(true);
}

} // namespace kalvio::pftest
