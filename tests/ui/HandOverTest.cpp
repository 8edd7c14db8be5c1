// A second start hands its project to the running copy through the real local socket.
#include "app/AppParts.h"
#include "app/Application.h"
#include "model/Project.h"
#include "platform/SingleInstance.h"
#include "projectfile/XmlProjectFile.h"
#include "shell/MainActions.h"
#include "support/TempEnv.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLocalSocket>
#include <QMessageBox>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// What a second start does: connects, sends the request, waits for the acknowledgement and goes
// away, all without blocking this copy's event loop.
void handOver(const QString& serverName, const QString& path)
{
    auto* second = new QLocalSocket;
    QObject::connect(second, &QLocalSocket::readyRead, second, [second] { second->disconnectFromServer(); });
    QObject::connect(second, &QLocalSocket::disconnected, second, &QObject::deleteLater);
    second->connectToServer(serverName);
    second->write("ACTIVATE\n" + path.toUtf8() + "\n");
}

// A user of their own: settings, machine-wide file and temporary folder in a scratch folder.
class HandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
        Project talk;
        talk.infoBoxes.setTitle(QStringLiteral("The handed-over talk"));
        ProjectFileServices none;
        ASSERT_TRUE(SaveProjectXml(talk, project, none).ok);
    }

    void writeSettings(const QByteArray& text)
    {
        ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")), text));
    }

    static QWidget* modal(const char* objectName)
    {
        QWidget* w = QApplication::activeModalWidget();
        return w && (!objectName || w->objectName() == QLatin1String(objectName)) ? w : nullptr;
    }

    QTemporaryDir home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.filePath(QStringLiteral("config"))};
    test::ScopedEnv machine{"KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf"))};
    test::ScopedEnv tmp{"TMPDIR", home.filePath(QStringLiteral("tmp"))};
    const QString project = home.filePath(QStringLiteral("talk.nct"));
};

} // namespace

// The running copy's project has unsaved changes: the hand-over asks first, and the second copy
// has gone away by the time the author answers. No is answered: the handed-over project opens.
TEST_F(HandOverTest, AModifiedProjectAnsweredNoOpensTheHandedOverProject)
{
    writeSettings("[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n");
    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    app.project().infoBoxes.setTitle(QStringLiteral("Unsaved work"));
    app.project().setModified(true);

    QString question;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(modal(nullptr));
        if (!box || !question.isEmpty())
            return;
        question = box->text();
        // Let the second copy read its answer and go; then answer No.
        QTest::qWait(300);
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    handOver(app.instanceName(), project);

    ASSERT_TRUE(QTest::qWaitFor([&] { return app.project().caption() == QLatin1String("talk.nct-Kalvio"); }, 10000))
        << app.project().caption().toStdString();
    answer.stop();
    EXPECT_EQ(question, QStringLiteral("Save current changes?"));
    EXPECT_EQ(app.project().infoBoxes.values().strTitle, QStringLiteral("The handed-over talk"));
    // The copy still takes later hand-overs; with nothing unsaved, nothing is asked.
    const QString other = home.filePath(QStringLiteral("other.nct"));
    ASSERT_TRUE(QFile::copy(project, other));
    handOver(app.instanceName(), other);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.project().caption() == QLatin1String("other.nct-Kalvio"); }, 10000));
    EXPECT_EQ(question, QStringLiteral("Save current changes?"));
}

// A project handed over while a modal dialog is open waits until the dialog has closed: it is not
// loaded underneath a dialog that still acts on the project.
TEST_F(HandOverTest, AProjectHandedOverUnderAModalDialogWaitsForIt)
{
    struct Case {
        const char* name;
        const char* settings;
        const char* dialog;
        std::function<void(QWidget* dialog)> close;
    };
    const Case cases[] = {
        {"welcome dialog, blank project chosen", "[Settings]\nFirstRun=1\nStartWithLoadProWin=1\n", "frmLoadProject",
         [](QWidget* dialog) { dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click(); }},
        {"options dialog, cancelled", "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n", "frmOptions",
         [](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.settings);
        std::unique_ptr<Application> app;
        bool handedOver = false;
        bool loadedUnderDialog = false;
        QTimer driver;
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* dialog = modal(c.dialog);
            if (!dialog || handedOver)
                return;
            handedOver = true;
            handOver(app->instanceName(), project);
            QTest::qWait(500);
            loadedUnderDialog = app->project().strProjectFile != Project::untitledFile();
            c.close(dialog);
        });
        driver.start(20);
        app = std::make_unique<Application>(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
        ASSERT_TRUE(app->start());
        if (QLatin1String(c.dialog) == QLatin1String("frmOptions"))
            app->mainWindow()->actions().action(QStringLiteral("mnuOptions"))->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return app->project().caption() == QLatin1String("talk.nct-Kalvio"); }, 10000))
            << app->project().caption().toStdString();
        driver.stop();
        EXPECT_TRUE(handedOver);
        EXPECT_FALSE(loadedUnderDialog);
        EXPECT_EQ(app->project().infoBoxes.values().strTitle, QStringLiteral("The handed-over talk"));
        EXPECT_FALSE(app->project().blnModified());
        app.reset();
    }
}

// The receiver of a request may ask the author questions, during which the event loop runs and
// the second copy goes away: the request is taken, answered and its connection closed before
// anyone acts on it.
TEST(SingleInstance, ARequestIsActedOnAfterItsConnectionIsClosed)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("instance.socket"));
    SingleInstance first;
    ASSERT_FALSE(first.handOverOrListen(QString(), name));
    QStringList paths;
    QList<int> stillOpen;
    QObject::connect(&first, &SingleInstance::activationRequested, &first, [&](const QString& path) {
        paths << path;
        int open = 0;
        for (const QLocalSocket* s : first.findChildren<QLocalSocket*>())
            open += s->state() == QLocalSocket::ConnectedState ? 1 : 0;
        stillOpen << open;
        QTest::qWait(200); // a question to the author
    });
    handOver(name, QStringLiteral("/p/a.nct"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return paths.size() == 1; }, 5000));
    handOver(name, QString());
    ASSERT_TRUE(QTest::qWaitFor([&] { return paths.size() == 2; }, 5000));
    EXPECT_EQ(paths, (QStringList{QStringLiteral("/p/a.nct"), QString()}));
    EXPECT_EQ(stillOpen, (QList<int>{0, 0}));
}
