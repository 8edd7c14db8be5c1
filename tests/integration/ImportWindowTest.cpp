// The import in the real main window: the resource tree widget in its place, a file dropped from
// outside and played by libmpv, the tree's clicks and popups, and the delete button.
#include "app/AppParts.h"
#include "model/Project.h"
#include "platform/MpvPlayer.h"
#include "resources/BatchImport.h"
#include "support/TestMedia.h"
#include "ui/BatchImportDialog.h"
#include "ui/FileTreeView.h"
#include "ui/ImportUi.h"
#include "ui/MainWindow.h"
#include "util/SettingsStore.h"

#include <QAbstractButton>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Fixture that builds the whole application around a fresh Project, shows the main window on the
// Synchronize tab and looks up the tree and its two buttons by object name; any lookup can come
// back null, so each test asserts on the pointers before it uses them.
class ImportWindowTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Project project;
    // Both settings files are placed inside the temporary folder, so the store reads and writes
    // nothing outside it.
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    std::unique_ptr<AppParts> parts;
    FileTreeView* tree = nullptr;
    QAbstractButton* loadButton = nullptr;
    QAbstractButton* deleteButton = nullptr;

    void SetUp() override
    {
        parts = std::make_unique<AppParts>(project, settings, QStringLiteral(KALVIO_BINARY_DIR "/bin"), AppParts::Backends{});
        MainWindow& window = *parts->window;
        window.buildResourceTree();
        window.loadPlayer(true);
        window.resize(1200, 900);
        window.show();
        window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
        tree = window.findChild<FileTreeView*>(QStringLiteral("FileTreeView"));
        loadButton = window.findChild<QAbstractButton*>(QStringLiteral("cmdLoadFile"));
        deleteButton = window.findChild<QAbstractButton*>(QStringLiteral("cmdTvwDel"));
    }
    // Selects the entry with the given key and returns the centre of its row; visualRect is in
    // viewport coordinates, which is why the tests send their clicks to tree->viewport().
    QPoint centreOf(const QString& key)
    {
        tree->selectKey(key);
        return tree->visualRect(tree->currentIndex()).center();
    }
    // Sends a drag-enter and then a drop to the centre of the main window, carrying the files as
    // local-file URLs, as a drag from another application would; the drop is sent only once the
    // enter was accepted.
    void drop(const QStringList& files)
    {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& f : files)
            urls << QUrl::fromLocalFile(f);
        data->setUrls(urls);
        QWidget* target = parts->window.get();
        const QPointF at(target->width() / 2.0, target->height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropEvent(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &dropEvent);
        EXPECT_TRUE(dropEvent.isAccepted());
        // The events do not own the mime data, so it is freed here after both have been handled.
        delete data;
    }
};

TEST_F(ImportWindowTest, ADroppedVideoBecomesTheMediaAndPlaysThenTheTreeDeletesIt)
{
    ASSERT_NE(tree, nullptr) << "the resource tree widget took the placeholder's place";
    ASSERT_NE(loadButton, nullptr);
    ASSERT_NE(deleteButton, nullptr);
    EXPECT_FALSE(deleteButton->isEnabled());
    // Before any import the Delete button is off and the tree's first top-level row starts
    // expanded.
    EXPECT_TRUE(tree->isExpanded(tree->model()->index(0, 0)));

    const QString video = dir.filePath(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 3));
    drop({video});
    // The project takes the file first: its media path is awaited for up to 5 s, then libmpv gets
    // up to 15 s to open the file and report a length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return project.strMediaFile == video; }, 5000));
    EXPECT_TRUE(project.blnModified());
    ASSERT_TRUE(QTest::qWaitFor([&] { return parts->player.mediaFile() == video && parts->player.duration() > 0; }, 15000))
        << "libmpv opened the dropped video";

    // A click on the entry prepares the button and enables Delete; the delete button removes it.
    const QString key = project.colSlideSyn.Item(1)->strTKey;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(key));
    EXPECT_EQ(loadButton->text(), QStringLiteral("Import AV Files"));
    EXPECT_TRUE(deleteButton->isEnabled());
    deleteButton->click();
    // Deleting the media clears the project's media path and empties the tree, and the player
    // falls back to showing the background picture.
    EXPECT_TRUE(project.strMediaFile.isEmpty());
    EXPECT_EQ(project.resourceTree.entryCount(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return parts->player.pictureFile().endsWith(QStringLiteral("/shares/bg.jpg")); }, 5000));

    // The root gives the button its first caption back.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centreOf(QStringLiteral("R")));
    EXPECT_EQ(loadButton->text(), QStringLiteral("Load  Files"));
}

TEST_F(ImportWindowTest, RightClickOnACategoryPopsUpTheImportSubmenu)
{
    ASSERT_NE(tree, nullptr);
    QMenu* importMenu = parts->window->importMenu();
    // A right click on the Flash category opens the import submenu and also sets the load button's
    // caption; only the action matching that category stays enabled.
    QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, centreOf(QStringLiteral("CFlash")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return importMenu->isVisible(); }, 2000));
    QStringList enabled;
    for (QAction* a : importMenu->actions())
        if (a->isEnabled())
            enabled << a->text();
    EXPECT_EQ(enabled, (QStringList{"Flash"}));
    EXPECT_EQ(loadButton->text(), QStringLiteral("Import Flash"));
    // The menu is closed here so that it does not stay open after the test.
    importMenu->close();
}

TEST_F(ImportWindowTest, BatchImportDialogAddsTheFolder)
{
    QDir(dir.path()).mkdir(QStringLiteral("slides"));
    // Opening for writing creates an empty chart.png, and the temporary QFile closes it at the end
    // of the statement; the test needs only the file to exist.
    QFile(dir.filePath(QStringLiteral("slides/chart.png"))).open(QIODevice::WriteOnly);
    BatchImportDialog dialog(project, parts->prompter, parts->window.get());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Batch import"));
    dialog.txtFilePath()->setText(dir.filePath(QStringLiteral("slides")));
    dialog.show();
    dialog.findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
    // The import has run by the time click() returns: the dialog is accepted, the picture is
    // listed under its base name, chart, and the tree holds one entry.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(project.slideList.rows(), (QStringList{"chart"}));
    EXPECT_EQ(project.resourceTree.entryCount(), 1);
}

} // namespace
