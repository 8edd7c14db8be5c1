// Times the two hot steps of the timeline with 2000 synchronized items: one step of a Ctrl-drag
// of all markers (including the re-sort of the synchronization list) and one FollowPlayer step
// (including the worst case, a jump of the window that re-places every marker). The list and the
// strip are the window's own widgets; the player is the tests' scripted player page.
#include "shell/MainActions.h"
#include "support/TimelineFakes.h"
#include "ui/SyncListBinding.h"
#include "ui/TabPages.h"
#include "ui/TimelineStripWidget.h"
#include "undo/ProjectHistory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <QTreeView>
#include <QUndoStack>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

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

    // The timeline session on the tests' player page, shown by the window's own widgets: the
    // property page's LvwContent bound as the window binds it, and Picture1.
    TimelineRig rig;
    Project& project = rig.project;
    TimelineSession& session = *rig.session;
    FakePlayerPage& page = rig.page;
    page.durationSeconds = 4 * 3600;
    MainActions actions;
    QWidget propertyPage;
    BuildPropertyPage(&propertyPage, project, actions);
    auto* list = propertyPage.findChild<QTreeView*>(QStringLiteral("LvwContent"));
    auto button = [&propertyPage](const char* name) {
        return propertyPage.findChild<QAbstractButton*>(QString::fromLatin1(name));
    };
    if (!list) {
        std::fprintf(stderr, "the property page has no LvwContent\n");
        return 2;
    }
    SyncListBinding binding(project, session.syncList, list,
                            {button("cmdDemote"), button("cmdPromote"), button("cmdLvwEdit"), button("cmdLvwDel")});
    TimelinePicture strip(project, session.timeline, session.commands);
    propertyPage.resize(640, 600);
    list->setGeometry(0, 0, 400, 600);
    list->setColumnWidth(0, 280);
    list->setColumnWidth(1, 110);
    strip.resize(1200, 120);
    if (!qEnvironmentVariableIsSet("BENCH_NO_VIEWS")) {
        propertyPage.show();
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

    // Undo and redo of the Ctrl-drag of all markers, each one step that puts back every marker, the
    // list's order and the strip, painted.
    QUndoStack& stack = ProjectHistory::of(project).stack();
    const int steps = stack.count();
    stack.undo(); // the single marker's drag
    std::vector<double> undoRedo;
    for (int i = 0; i < 40; ++i) {
        t.start();
        stack.undo();
        QApplication::processEvents();
        undoRedo.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
        t.start();
        stack.redo();
        QApplication::processEvents();
        undoRedo.push_back(static_cast<double>(t.nsecsElapsed()) / 1000.0);
    }

    // FollowPlayer: steady playback, and seeks that make the window jump.
    std::vector<double> follow, jumps;
    page.report(QStringLiteral("Playing"));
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
    std::printf("%d undo steps after synchronizing and two drags\n", steps);
    print("undo or redo of the Ctrl-drag", stats(undoRedo), 16);
    print("FollowPlayer step", stats(follow), 2);
    print("FollowPlayer step with window jump", stats(jumps), 2);
    return 0;
}
