/*
 * Builds the JSON object that describes the open project: its paths and modified flag, each
 * colSlideSyn item, the slide list rows, the synchronization rows, the resource tree nodes, the
 * presenter record and the two publish records. Helpers turn one item or one publish record into
 * an object; projectInfoJson gathers the rest itself.
 */
#include "projectfile/ProjectInfoJson.h"

#include "model/Project.h"

#include <QJsonArray>

namespace kalvio {

namespace {

QJsonObject itemJson(const clsSlideSyn& item)
{
    QJsonObject o;
    o[QStringLiteral("lngSynTime")] = item.lngSynTime;
    o[QStringLiteral("strSynTopic")] = item.strSynTopic;
    o[QStringLiteral("strSynFile")] = item.strSynFile;
    o[QStringLiteral("intImageIndex")] = item.intImageIndex;
    o[QStringLiteral("intPPTNum")] = item.intPPTNum;
    o[QStringLiteral("intListNum")] = item.intListNum;
    o[QStringLiteral("blnSyn")] = item.blnSyn;
    o[QStringLiteral("strTKey")] = item.strTKey;
    // Stored as a double, so the JSON number holds the float's exact value widened to double, not
    // the decimal it was typed as.
    o[QStringLiteral("sngAdvTime")] = static_cast<double>(item.sngAdvTime);
    o[QStringLiteral("nLevel")] = item.nLevel;
    o[QStringLiteral("nChild")] = item.nChild;
    o[QStringLiteral("intPPTIndex")] = item.intPPTIndex;
    return o;
}

QString masked(const QString& password)
{
    // A secret is never printed.
    return password.isEmpty() ? QString() : QStringLiteral("********");
}

QJsonObject publishJson(const udtPublish& p)
{
    QJsonObject o;
    o[QStringLiteral("blnFTP")] = p.blnFTP;
    o[QStringLiteral("strUrl")] = p.strUrl;
    o[QStringLiteral("strSavePath")] = p.strSavePath;
    o[QStringLiteral("strServer")] = p.strServer;
    o[QStringLiteral("strPort")] = p.strPort;
    o[QStringLiteral("strUser")] = p.strUser;
    o[QStringLiteral("strPassword")] = masked(p.strPassword);
    o[QStringLiteral("strDir")] = p.strDir;
    return o;
}

} // namespace

QJsonObject projectInfoJson(const Project& project)
{
    QJsonObject o;
    // Keys may be inserted in any order: QJsonObject keeps them sorted by key, the order
    // projectInfoText writes them in by hand.
    o[QStringLiteral("caption")] = project.caption();
    o[QStringLiteral("strProjectFile")] = project.strProjectFile;
    o[QStringLiteral("strTemplateDir")] = project.udtProjectPaths_.strTemplateDir;
    o[QStringLiteral("strMediaFile")] = project.strMediaFile;
    o[QStringLiteral("blnModified")] = project.blnModified();

    QJsonArray items;
    // One object per item in the collection's order, so an item's array index is its place in
    // colSlideSyn.
    for (const auto& item : project.colSlideSyn)
        items.append(itemJson(*item));
    o[QStringLiteral("items")] = items;

    QJsonArray slides;
    for (const QString& row : project.slideList.rows())
        slides.append(row);
    o[QStringLiteral("slideList")] = slides;

    QJsonArray sync;
    for (const SyncRow& row : project.syncList.rows())
        sync.append(QJsonObject{{QStringLiteral("contents"), row.contents},
                                {QStringLiteral("time"), row.time},
                                {QStringLiteral("tooltip"), row.tooltip}});
    o[QStringLiteral("syncList")] = sync;

    QJsonArray tree;
    // Each node names its parent by key, so the tree can be rebuilt from this flat array in
    // nodesInOrder's order.
    for (const TreeNodeInfo& node : project.resourceTree.nodesInOrder())
        tree.append(QJsonObject{{QStringLiteral("key"), node.key},
                                {QStringLiteral("caption"), node.caption},
                                {QStringLiteral("icon"), node.icon},
                                {QStringLiteral("parent"), node.parent}});
    o[QStringLiteral("tree")] = tree;

    const udtPresenterInfo& info = project.udtPresenterInfo_;
    o[QStringLiteral("udtPresenterInfo")] = QJsonObject{{QStringLiteral("strTitle"), info.strTitle},
                                                        {QStringLiteral("strPresenter"), info.strPresenter},
                                                        {QStringLiteral("strLogoPath"), info.strLogoPath},
                                                        {QStringLiteral("strIntro"), info.strIntro},
                                                        {QStringLiteral("strCaptionsPath"), info.strCaptionsPath}};
    // Both publish records go through publishJson, so both have their password masked the same
    // way.
    o[QStringLiteral("udtWebPublish")] = publishJson(project.udtWebPublish_);
    o[QStringLiteral("udtMediaPublish")] = publishJson(project.udtMediaPublish_);
    return o;
}

} // namespace kalvio
