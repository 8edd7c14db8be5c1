#include "ProjectTestKit.h"

#include "projectfile/ProjectReset.h"
#include "model/TimeValues.h"
#include "util/FileHelpers.h"

#include <QFile>

namespace kalvio::pftest {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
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
    project.syncList.addRow({item->strSynTopic, FormatMs(ms), item->strSynTopic});
    project.setModified(true);
}

} // namespace kalvio::pftest
