// Save As in the running window, through the desktop's save dialog: a name typed without an
// extension is written as a project file, which File > Open lists; a name with one is kept.
#include "app/Application.h"
#include "model/Project.h"
#include "shell/MainActions.h"
#include "ui/MainWindow.h"

#include "support/TempEnv.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalvio;

TEST(SaveDialog, ANameTypedWithoutExtensionBecomesAProjectFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("talks"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));
    const QString folder = home.filePath(QStringLiteral("talks"));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);

    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"mytalk", "mytalk.nct"},
        {"notes.xml", "notes.xml"},   // another extension is kept as typed
        {"second.NCT", "second.NCT"},
    };
    for (const Case& c : cases) {
        // The author types the name into the dialog and presses Save.
        QStringList titles;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            titles << dialog->windowTitle();
            dialog->setDirectory(folder);
            if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(QString::fromLatin1(c.typed));
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
        });
        answer.start(30);
        w->actions().action(QStringLiteral("mnuSaveAS"))->trigger();
        answer.stop();
        EXPECT_EQ(titles, QStringList{QStringLiteral("Save project")}) << c.typed;
        const QString written = QDir(folder).filePath(QString::fromLatin1(c.written));
        EXPECT_TRUE(QFileInfo::exists(written)) << c.typed << ": " << QDir(folder).entryList(QDir::Files).join(' ').toStdString();
        EXPECT_EQ(app.project().strProjectFile, written) << c.typed;
        EXPECT_EQ(app.project().caption(), QString::fromLatin1(c.written) + QStringLiteral("-Kalvio")) << c.typed;
    }
    // Only the typed names and the one extension added: nothing else was written.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("mytalk.nct"), QStringLiteral("notes.xml"), QStringLiteral("second.NCT")}));
    // File > Open offers the project files of the folder: the one saved without a typed extension too.
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.nct")}, QDir::Files).contains(QStringLiteral("mytalk.nct")));
}
