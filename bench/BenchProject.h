// A large project for the benchmarks: ITEMS material items of every kind, two of every five
// synchronized and spread over the talk, no deck.
#pragma once

#include "model/Project.h"
#include "model/TimeValues.h"
#include "projectfile/ProjectReset.h"
#include "util/FileHelpers.h"

namespace kalvio::bench {

// Resets the project before filling it, so the project holds only the generated items; with items
// of zero or less it stays reset and empty.
inline void buildProject(Project& project, int items)
{
    ResetProject(project, ResetServices{});
    // Both tables are read by the same index k = i % 4, so each kind gets its own extension; the
    // fourth kind is a link and gets none.
    static const qint16 kinds[] = {KindImage, KindHtml, KindFlash, KindUrl};
    static const char* extensions[] = {".jpg", ".htm", ".swf", ""};
    for (int i = 0; i < items; ++i) {
        const int k = i % 4;
        clsSlideSyn item;
        item.intPPTNum = kinds[k];
        item.strSynTopic = QStringLiteral("Item %1 of the talk").arg(i);
        // The fourth kind gets a web address, the others a local file path, e.g. i = 5 gives k = 1
        // and a path ending in file5.htm.
        item.strSynFile = k == 3 ? QStringLiteral("http://example.org/page/%1").arg(i)
                                 : QStringLiteral("/home/author/material/file%1%2").arg(i).arg(QLatin1String(extensions[k]));
        item.strTKey = project.nextNodeKey();
        // The count is taken before appendRow, so intListNum equals the row index the item is
        // about to get.
        item.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(item.strSynTopic);
        // Links go into the resource tree whole, files under their file name only.
        project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(item.intPPTNum), item.strTKey,
                                      k == 3 ? item.strSynFile : FileNameOf(item.strSynFile));
        // Items with i % 5 of 0 or 1 are synchronized, e.g. i = 6 gets time 1000 + 6 * 1370 = 9220
        // and level 1 + 6 % 3 = 1; levels run from 1 to 3.
        if (i % 5 < 2) {
            item.lngSynTime = 1000 + i * 1370;
            item.blnSyn = true;
            item.nLevel = static_cast<qint16>(1 + i % 3);
        }
        project.colSlideSyn.Add(item);
    }
}

} // namespace kalvio::bench
