// Times the two hot steps of the timeline with 2000 synchronized items: one step of a Ctrl-drag
// of all markers (including the re-sort of the synchronization list) and one FollowPlayer step
// (including the worst case, a jump of the window that re-places every marker).
#include "model/Project.h"
#include "model/TimeValues.h"
#include "util/SettingsStore.h"
#include "timeline/PlayerPage.h"
#include "timeline/TimelineSession.h"
#include "ui/SyncListWidget.h"
#include "ui/TimelineStripWidget.h"
#include "util/Prompter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalvio;

namespace {

class BenchPage : public PlayerPage {
public:
    double seconds = 0;
    QString state = QStringLiteral("Playing");
    void loadPage(bool) override {}
    QString stateField() const override { return state; }
    void setURL(const QString&) override {}
    double currentPosition() const override { return seconds; }
    void setCurrentPosition(double s) override { seconds = s; }
    double duration() const override { return 10800; }
    void stop() override {}
    void SetSource(const QString&) override {}
    qint32 GetPosition() const override { return static_cast<qint32>(seconds * 1000); }
    void SetPosition(qint32 ms) override { seconds = ms / 1000.0; }
    qint32 GetLength() const override { return 10800000; }
    void DoStop() override {}
};

class SilentPrompter : public Prompter {
public:
    PromptAnswer message(const QString&, PromptButtons, PromptIcon, const QString&) override { return PromptAnswer::Ok; }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

struct Stats {
    double median = 0, p95 = 0, max = 0;
};

Stats stats(std::vector<double> us)
{
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2] / 1000.0, us[us.size() * 95 / 100] / 1000.0, us.back() / 1000.0};
}

// Judged on the 95th percentile: a single step delayed by another process on a shared machine
// says nothing about the code, but one in twenty would be felt.
void print(const char* name, const Stats& s, double limitMs)
{
    std::printf("%-40s median %7.3f ms  p95 %7.3f ms  max %7.3f ms  (limit %.0f ms) %s\n", name, s.median, s.p95,
                s.max, limitMs, s.p95 < limitMs ? "OK" : "SLOW");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int items = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;

    QTemporaryDir dir;
    Project project;
    SettingsStore settings(dir.filePath(QStringLiteral("u.conf")), dir.filePath(QStringLiteral("m.conf")));
    SilentPrompter prompter;
    BenchPage page;
    TimelineSession session(project, settings, prompter, page, {});
    SyncListWidget list(project, session.syncList);
    TimelineStripWidget strip(project, session.timeline, session.commands);
    list.resize(400, 600);
    strip.resize(1200, 120);
    if (!qEnvironmentVariableIsSet("BENCH_NO_VIEWS")) {
        list.show();
        strip.show();
    }

    QRandomGenerator random(7);
    for (int i = 0; i < items; ++i) {
        clsSlideSyn s;
        s.strSynTopic = QStringLiteral("Slide %1").arg(i + 1);
        s.intPPTNum = static_cast<qint16>(256 + i);
        s.intListNum = static_cast<qint16>(i);
        s.nLevel = static_cast<qint16>(1 + i % 3);
        project.slideList.appendRow(s.strSynTopic);
        clsSlideSyn* item = project.colSlideSyn.Add(s);
        session.commands.SyncAtTime(*item, 5000 + static_cast<qint32>(random.bounded(3 * 3600 * 1000 - 10000)));
    }
    session.syncList.SortSyncList();
    QApplication::processEvents();

    // Ctrl-drag of all markers: alternate left and right so that every step moves every marker.
    clsSlideSyn* grabbed = project.colSlideSyn.Item(items / 2);
    const int k = grabbed->intImageIndex;
    session.timeline.pressMarker(k, Qt::LeftButton, Qt::ControlModifier);
    std::vector<double> drag;
    QElapsedTimer t;
    for (int step = 0; step < 300; ++step) {
        const double x = project.markers.at(k).left + ((step / 10) % 2 == 0 ? 3 : -3);
        t.start();
        session.timeline.moveTo(x);
        drag.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        if (step % 25 == 0)
            QApplication::processEvents();
    }
    session.timeline.release();
    // A single marker dragged across hundreds of its neighbours.
    std::vector<double> one;
    session.timeline.pressMarker(k, Qt::LeftButton, Qt::NoModifier);
    for (int step = 0; step < 200; ++step) {
        t.start();
        session.timeline.moveTo(step * 25 % 6000);
        one.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    session.timeline.release();

    // FollowPlayer: steady playback, and seeks that make the window jump.
    std::vector<double> follow, jumps;
    page.state = QStringLiteral("Playing");
    emit page.stateFieldChanged();
    session.bridge.ImgIndTimer.stop();
    for (int step = 0; step < 500; ++step) {
        page.seconds = 600 + step * 0.2;
        t.start();
        session.timeline.FollowPlayer();
        follow.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }
    for (int step = 0; step < 200; ++step) {
        page.seconds = (step % 2 == 0) ? 7000 + step : 100 + step; // far forward, far back
        t.start();
        session.timeline.FollowPlayer();
        jumps.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }

    std::printf("timeline bench: %d synchronized items, %d list rows\n", items, project.syncList.count());
    print("Ctrl-drag step, all markers + sort", stats(drag), 16);
    print("drag step, one marker + sort", stats(one), 16);
    print("FollowPlayer step", stats(follow), 2);
    print("FollowPlayer step with window jump", stats(jumps), 2);
    return 0;
}
