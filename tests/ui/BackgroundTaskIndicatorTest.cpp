#include "ui/BackgroundTaskIndicator.h"
#include "ui/TaskProgressDialog.h"
#include "util/Task.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>

using namespace kalvio;

namespace {

// A copy that reports its progress and runs until it is stopped.
class EndlessCopy : public Task {
public:
    QString title() const override { return QStringLiteral("Making a web-ready copy"); }
    TaskResult run(TaskContext& context) override
    {
        context.progress(30, QStringLiteral("talk.wmv"));
        while (!context.cancelRequested())
            QThread::msleep(2);
        return TaskResult::cancel();
    }
};

} // namespace

// Work beside the author's shows in the status bar and blocks nothing: the window's commands and
// the modal progress of the author's own work still run; Stop ends it and the indicator goes away.
TEST(BackgroundTaskIndicator, ShowsBesideTheWindowWithoutBlockingItAndStops)
{
    QWidget window;
    auto* command = new QPushButton(QStringLiteral("Import"), &window);
    int clicks = 0;
    QObject::connect(command, &QPushButton::clicked, [&] { ++clicks; });
    TaskRunner background;
    TaskRunner foreground;
    auto* indicator = new BackgroundTaskIndicator(background, &window);
    TaskProgressDialog dialog(foreground, &window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(indicator->isVisible());

    ASSERT_TRUE(background.start(std::make_shared<EndlessCopy>()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return indicator->progressBar()->value() == 30; }));
    EXPECT_TRUE(indicator->isVisible());
    EXPECT_EQ(indicator->textLabel()->text(), QStringLiteral("Making a web-ready copy: talk.wmv"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(command, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // The author's own work runs meanwhile, on its own runner.
    bool ran = false;
    foreground.runAndWait(std::make_shared<FunctionTask>(QStringLiteral("Converting deck"), [&](TaskContext&) {
        ran = true;
        return TaskResult::success();
    }));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(background.isRunning());

    QTest::mouseClick(indicator->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !background.isRunning() && !indicator->isVisible(); }));
}
