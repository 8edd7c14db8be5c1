// The text `kalvio info` prints is written straight from the project; it must stay byte for byte
// what the JSON document of the same project gives, whatever the project holds.
#include "model/Project.h"
#include "model/TimeValues.h"
#include "projectfile/ProjectInfoJson.h"
#include "projectfile/ProjectInfoText.h"
#include "projectfile/ProjectReset.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

#include <functional>

using namespace kalvio;

namespace {

// Builds an item directly on the project's lists, not through an import, so the test sets every
// field itself; a negative time leaves the item unsynchronized, while any time from 0 up marks it
// synchronized at level 2 and adds a sync row with the time formatted by FormatMs.
void addItem(Project& p, qint16 kind, const QString& topic, const QString& file, qint32 time, float advance)
{
    clsSlideSyn item;
    item.intPPTNum = kind;
    item.strSynTopic = topic;
    item.strSynFile = file;
    item.strTKey = p.nextNodeKey();
    item.sngAdvTime = advance;
    // Every kind but media, including a bare number such as 7, gets a slide list row and takes the
    // current row count as its list number, so the first listed item gets 0.
    if (kind != KindMedia) {
        item.intListNum = static_cast<qint16>(p.slideList.count());
        p.slideList.appendRow(topic);
    }
    p.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(kind), item.strTKey, topic);
    if (time >= 0) {
        item.lngSynTime = time;
        item.blnSyn = true;
        item.nLevel = 2;
        p.syncList.addRow({topic, FormatMs(time), topic});
    }
    p.colSlideSyn.Add(item);
}

} // namespace

TEST(ProjectInfoText, IsExactlyTheJsonDocumentOfTheProject)
{
    struct Case {
        const char* name;
        std::function<void(Project&)> fill;
    };
    // The first case is the reset project alone; the second mixes quotes, tabs, CR/LF,
    // backslashes, non-Latin text, emoji, control characters, a URL with & and angle brackets, and
    // a long fractional advance, all of which the text writer must render exactly as the JSON
    // writer does.
    const Case cases[] = {
        {"a new project", [](Project&) {}},
        {"items of every kind and awkward text",
         [](Project& p) {
             addItem(p, KindMedia, QStringLiteral("talk"), QStringLiteral("/m/Talk \"final\".mp4"), -1, 0.0f);
             addItem(p, KindImage, QStringLiteral("Tab\there, new\nline, back\\slash"), QStringLiteral("/m/a.png"), 61500, 5.5f);
             addItem(p, KindHtml, QStringLiteral("Grüße – 日本語 🎉"), QStringLiteral("/m/ü.htm"), 0, 0.1f);
             addItem(p, KindUrl, QString(QChar(0x01)) + QStringLiteral("bell") + QChar(0x1f) + QChar(0x7f),
                     QStringLiteral("http://example.org/?a=1&b=<2>"), 3600000, 8.0f);
             addItem(p, 7, QStringLiteral("slide"), QStringLiteral("/d/slide7.png"), -1, 12345.678f);
             p.strMediaFile = QStringLiteral("/m/Talk \"final\".mp4");
             p.strProjectFile = QStringLiteral("/home/a/talk.nct");
             p.udtProjectPaths_.strTemplateDir = QStringLiteral("/t/Studio");
             p.setCaption(Project::captionFor(p.strProjectFile));
             p.udtPresenterInfo_.strTitle = QStringLiteral("A \"title\"");
             p.udtPresenterInfo_.strIntro = QStringLiteral("line one\r\nline two");
             // A publish password is set so that the second expectation can show it never reaches
             // the printed text.
             p.udtWebPublish_.blnFTP = true;
             p.udtWebPublish_.strServer = QStringLiteral("ftp.example.org");
             p.udtWebPublish_.strPassword = QStringLiteral("secret");
             p.udtMediaPublish_.strPort = QStringLiteral("21");
         }},
    };
    for (const Case& c : cases) {
        Project project;
        // Each case starts from a freshly reset project, so nothing carries over from the case
        // before.
        ResetProject(project, ResetServices{});
        c.fill(project);
        // The reference is Qt's own indented serialization of the same JSON object; both sides are
        // compared as std::string so that a mismatch prints as text.
        const QByteArray expected = QJsonDocument(projectInfoJson(project)).toJson(QJsonDocument::Indented);
        const QByteArray written = projectInfoText(project);
        EXPECT_EQ(written.toStdString(), expected.toStdString()) << c.name;
        EXPECT_FALSE(written.contains("secret")) << c.name;
    }
}
