/*
 * Tests TemplateLibrary: it scans TemplateLib for folders with a preview and a description,
 * filters them by player family, and picks a first template. It keeps the project's current
 * template path and description in step with the selection, and drives the thumbnails' visibility,
 * frames and scroll. Harness bundles a fixture, a Project, a recording prompter and a library
 * built on the fixture's program folder. visible() and framed() list the thumbnail indices whose
 * flags are set. Tests call startUp after creating folders, then act through ImgTemplate_Click,
 * the scroll handlers, rebuild and UnLoadTemplate.
 */
#include "model/Project.h"
#include "support/TemplateLibraryFixture.h"
#include "support/WithoutFileOverride.h"
#include "templates/TemplateDescriptor.h"
#include "templates/TemplateLibrary.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalvio;
using kalvio::templatetest::MessageRecorder;
using kalvio::templatetest::TemplateLibraryFixture;

namespace {

// Sorts a copy, so comparisons do not depend on the file system's listing order.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

struct Harness {
    TemplateLibraryFixture lib;
    Project project;
    MessageRecorder prompter;
    // Declared after lib, project and prompter, since it is built from them.
    TemplateLibrary library{project, prompter, lib.programDir()};

    std::vector<int> visible() const
    {
        std::vector<int> v;
        for (size_t i = 0; i < library.thumbnails().size(); ++i)
            if (library.thumbnails()[i].visible)
                v.push_back(static_cast<int>(i));
        return v;
    }
    std::vector<int> framed() const
    {
        std::vector<int> v;
        for (size_t i = 0; i < library.thumbnails().size(); ++i)
            if (library.thumbnails()[i].frameVisible)
                v.push_back(static_cast<int>(i));
        return v;
    }
};

} // namespace

TEST(TemplateLibrary, OffersTheTemplatesOfThePlayerFamily)
{
    struct Case {
        bool windowsMedia;
        QStringList expected;
    };
    // The family rule reads the first two letters in any case: "RMBlue" is a Real Media template.
    for (const Case& c : {Case{true, {"Green", "default"}}, Case{false, {"RMBlue", "rmBlue"}}}) {
        Harness h;
        h.lib.addTemplate(QStringLiteral("rmBlue"));
        h.lib.addTemplate(QStringLiteral("RMBlue"));
        h.lib.addTemplate(QStringLiteral("default"));
        h.lib.addTemplate(QStringLiteral("Green"));
        // Not templates: no preview, no description, a plain file, an "RM" folder without preview.
        h.lib.addTemplate(QStringLiteral("NoPreview"), {false, templatetest::completeDescriptor("x"), {}, Qt::red});
        h.lib.addTemplate(QStringLiteral("NoDescription"), {true, {}, {}, Qt::red});
        // RMnopic has a description but no preview, so it is left out even of the Real Media list.
        h.lib.addTemplate(QStringLiteral("RMnopic"), {false, {}, QByteArray("t"), Qt::red});
        QFile plain(h.lib.folder(QStringLiteral("plainfile")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        // Must be set before startUp, which reads the family while scanning.
        h.project.blnWindowsMedia = c.windowsMedia;
        h.library.startUp();
        EXPECT_EQ(c.expected, sorted(h.library.astrTemplateDirs())) << "windows media: " << c.windowsMedia;
        EXPECT_EQ(c.expected.size(), h.library.intTemplateCount());
    }
}

TEST(TemplateLibrary, FirstChoiceIsTheFirstNameContainingDefaultInExactCase)
{
    struct Case {
        QStringList folders;
        QString chosen; // "" = the first one found
    };
    // "Default" lacks the lowercase "default" and is skipped; with no match the first folder
    // listed wins. rmdefault is not offered under the project's initial family.
    const Case cases[] = {
        {{"Default", "mydefault2", "alpha"}, "mydefault2"},
        {{"Default", "Zed"}, ""},
        {{"rmdefault", "plain"}, ""}, // the Real Media folder is not offered
    };
    for (const Case& c : cases) {
        Harness h;
        for (const QString& f : c.folders)
            h.lib.addTemplate(f);
        h.library.startUp();
        const QString chosen = c.chosen.isEmpty() ? h.library.astrTemplateDirs().value(0) : c.chosen;
        EXPECT_EQ(h.lib.folder(chosen), h.project.strCurTemplate) << c.folders.join(',').toStdString();
        // Both paths hold the same full folder path of the choice.
        EXPECT_EQ(h.project.strCurTemplate, h.project.udtProjectPaths_.strTemplateDir);
        EXPECT_EQ(chosen, h.library.astrTemplateDirs().value(h.library.intTemplateIndex()));
        // The chosen template is in view and framed, and described.
        EXPECT_EQ(std::vector<int>{h.library.intTemplateIndex()}, h.framed());
        EXPECT_EQ(chosen, h.project.udtTemplateInfo_.TemplateName);
        // The box shows the chosen descriptor's summary, whose TemplateName is the folder name.
        EXPECT_TRUE(h.library.txtTemplate().startsWith(QStringLiteral("Kalvio Template:\r\n  ") + chosen + "\r\n"));
    }
}

TEST(TemplateLibrary, InitialScrollShowsTheChoiceAndTheLastTemplateAtTheEnd)
{
    for (int n : {1, 2, 3, 5}) {
        Harness h;
        // The first choice must be the last template offered, so that the scroll has to stop at
        // the end. The file system lists a folder in an order of its own: folders are made without
        // a preview (so they are not templates yet) until one whose name holds "default" comes
        // after n - 1 plain ones in that order; only those become templates.
        QString chosen;
        QStringList plain;
        // Tries up to 200 rounds. Each adds a preview-less pair and reads the listing again, until
        // a "default" name follows at least n − 1 plain names. Only those n then get full files.
        for (int k = 0; k < 200 && chosen.isEmpty(); ++k) {
            for (const QString& name : {QStringLiteral("t%1").arg(k), QStringLiteral("d%1default").arg(k)})
                h.lib.addTemplate(name, {false, templatetest::completeDescriptor(name), {}, Qt::blue});
            plain.clear();
            for (const QString& name : h.lib.directoryOrder()) {
                if (!name.contains(QLatin1String("default"))) {
                    plain << name;
                } else if (plain.size() >= n - 1) {
                    chosen = name;
                    break;
                }
            }
        }
        ASSERT_FALSE(chosen.isEmpty());
        // The choice comes last in listing order among the offered folders, so its index is count
        // − 1.
        QStringList offered = plain.mid(0, n - 1);
        offered << chosen;
        for (const QString& name : offered)
            h.lib.addTemplate(name);
        h.library.startUp();
        const int count = h.library.intTemplateCount();
        ASSERT_EQ(n, count);
        const int index = h.library.intTemplateIndex();
        EXPECT_EQ(chosen, h.library.astrTemplateDirs().value(index));
        EXPECT_EQ(count - 1, index);
        // One or two templates need no scroll. Beyond that, both the maximum and the initial value
        // are n − 2, e.g. 3 for n = 5, so the last two are shown.
        EXPECT_EQ(std::max(0, n - 2), h.library.scrollMaximum()) << n;
        EXPECT_EQ(std::max(0, n - 2), h.library.scrollValue()) << n;
        EXPECT_EQ(std::vector<int>{index}, h.framed()) << n;
        EXPECT_EQ(static_cast<size_t>(std::min(n, 2)), h.visible().size()) << n;
    }
}

TEST(TemplateLibrary, EmptyLibrarySelectsNothing)
{
    Harness h;
    h.lib.addTemplate(QStringLiteral("rmOnly"));
    h.library.startUp();
    // rmOnly is not offered, so nothing is selected: the paths and the description stay empty and
    // no thumbnails exist.
    EXPECT_EQ(0, h.library.intTemplateCount());
    EXPECT_EQ(0, h.library.scrollMaximum());
    EXPECT_EQ(QString(), h.project.strCurTemplate);
    EXPECT_EQ(QString(), h.project.udtProjectPaths_.strTemplateDir);
    EXPECT_EQ(QString(), h.library.txtTemplate());
    EXPECT_TRUE(h.library.thumbnails().empty());
}

TEST(TemplateLibrary, SixtyFoldersOfferTheFirstFiftyOneInDirectoryOrder)
{
    Harness h;
    for (int i = 0; i < 60; ++i)
        h.lib.addTemplate(QStringLiteral("tpl%1").arg(i, 2, 10, QLatin1Char('0')));
    h.library.startUp();
    // Only the first 51 folders in listing order are offered, giving a scroll maximum of 49. Each
    // caption is the folder name, and each picture is the folder's preview.jpg.
    EXPECT_EQ(51, h.library.intTemplateCount());
    EXPECT_EQ(h.lib.directoryOrder().mid(0, 51), h.library.astrTemplateDirs());
    EXPECT_EQ(49, h.library.scrollMaximum());
    ASSERT_EQ(51u, h.library.thumbnails().size());
    EXPECT_EQ(h.library.astrTemplateDirs().value(50), h.library.thumbnails()[50].caption);
    EXPECT_EQ(h.lib.folder(h.library.astrTemplateDirs().value(50)) + "/preview.jpg", h.library.thumbnails()[50].picturePath);
}

TEST(TemplateLibrary, RescanKeepsTheSelectionAfterAPlayerSwitch)
{
    Harness h;
    for (const char* name : {"rmBlue", "default", "Green", "Blue"})
        h.lib.addTemplate(QString::fromLatin1(name));
    h.library.startUp();
    ASSERT_EQ(h.lib.folder(QStringLiteral("default")), h.project.strCurTemplate);
    // The third template offered, whichever the file system lists there: after the switch its
    // index lies beyond the one Real Media template.
    h.library.ImgTemplate_Click(2);
    const QString chosenName = h.library.astrTemplateDirs().value(2);
    const QString chosen = h.project.strCurTemplate;
    ASSERT_EQ(h.lib.folder(chosenName), chosen);

    // After switching to Real Media and rebuilding, only rmBlue is offered. The selection, its
    // paths and index 2 stay, although index 2 lies beyond the list. So no frame is shown, and
    // only thumbnail 0 is visible.
    h.project.blnWindowsMedia = false;
    h.library.rebuild();
    EXPECT_EQ(QStringList{"rmBlue"}, h.library.astrTemplateDirs());
    EXPECT_EQ(chosen, h.project.strCurTemplate);
    EXPECT_EQ(chosen, h.project.udtProjectPaths_.strTemplateDir);
    EXPECT_EQ(2, h.library.intTemplateIndex());
    EXPECT_EQ(0, h.library.scrollValue());
    EXPECT_EQ(chosenName, h.project.udtTemplateInfo_.TemplateName); // still described
    // The selection is not among the offered templates: no frame marks another one.
    EXPECT_TRUE(h.framed().empty());
    EXPECT_EQ(std::vector<int>{0}, h.visible());
}

TEST(TemplateLibrary, DetailsTextOnlyIsShownUnchangedAndLeavesTheRecordEmpty)
{
    Harness h;
    const QByteArray text("A plain template.\r\nNo descriptor:\tjust text\r\n");
    h.lib.addTemplate(QStringLiteral("default"), {true, {}, text, Qt::green});
    h.project.udtTemplateInfo_.TemplateName = QStringLiteral("stale");
    h.library.startUp();
    // details.txt is shown as read, the record is cleared even of the stale name, and no message
    // appears.
    EXPECT_EQ(QString::fromLatin1(text), h.library.txtTemplate());
    EXPECT_EQ(udtTemplateInfo{}, h.project.udtTemplateInfo_);
    EXPECT_TRUE(h.prompter.messages.isEmpty());
}

TEST(TemplateLibrary, DescriptorWinsOverDetailsText)
{
    Harness h;
    h.lib.addTemplate(QStringLiteral("default"), {true, templatetest::completeDescriptor("Both"), QByteArray("text"), Qt::green});
    h.library.startUp();
    EXPECT_EQ(QStringLiteral("Both"), h.project.udtTemplateInfo_.TemplateName);
    EXPECT_TRUE(h.library.txtTemplate().startsWith(QStringLiteral("Kalvio Template:\r\n  Both\r\n")));
}

TEST(TemplateLibrary, RefusedDetailsTextWarnsWithWriteFile)
{
    Harness h;
    const QString folder = h.lib.addTemplate(QStringLiteral("default"), {true, {}, QByteArray("secret"), Qt::green});
    const QString txt = folder + QStringLiteral("/details.txt");
    // Mode 0 refuses reading. The scope ends before the checks, so the capabilities come back; the
    // case is skipped when they cannot be dropped.
    ASSERT_EQ(0, ::chmod(QFile::encodeName(txt).constData(), 0));
    {
        // The super-user reads every file: held to the permission bits, it is refused like anyone.
        test::WithoutFileOverride held;
        if (!held.active())
            GTEST_SKIP() << "cannot give up the super-user's right to read every file";
        h.library.startUp();
    }
    // Exactly one Warning titled "Write File" with this fixed text, and the box stays empty.
    ASSERT_EQ(1, h.prompter.messages.size());
    EXPECT_EQ(QStringLiteral("The HTML file you are trying to overwrite is currently opened in another application.  "
                             "Please make sure that the file  is not currently open in an Internet Browser or HTML editor."),
              h.prompter.messages[0].text);
    EXPECT_EQ(QStringLiteral("Write File"), h.prompter.messages[0].title);
    EXPECT_EQ(PromptIcon::Warning, h.prompter.messages[0].icon);
    EXPECT_EQ(QString(), h.library.txtTemplate());
}

TEST(TemplateLibrary, UnreadableDetailsTextLeavesTheBoxEmptyWithoutMessage)
{
    Harness h;
    h.lib.addTemplate(QStringLiteral("default"));
    // details.txt is a folder here: it counts as present but cannot be read.
    h.lib.addTemplate(QStringLiteral("zzz"), {true, {}, {}, Qt::green});
    // mkpath makes details.txt a folder, which counts as present but cannot be read.
    QDir().mkpath(h.lib.folder(QStringLiteral("zzz")) + "/details.txt");
    h.library.startUp();
    const int zzz = h.library.indexOfTemplate(QStringLiteral("zzz"));
    ASSERT_GE(zzz, 0);
    // startUp selected "default" first, so the box is filled before the click on zzz empties it,
    // silently.
    ASSERT_FALSE(h.library.txtTemplate().isEmpty());
    h.library.ImgTemplate_Click(zzz);
    EXPECT_EQ(QString(), h.library.txtTemplate());
    EXPECT_EQ(udtTemplateInfo{}, h.project.udtTemplateInfo_);
    EXPECT_TRUE(h.prompter.messages.isEmpty());
}

TEST(TemplatePicker, ThreeTemplatesScrollAndFrames)
{
    Harness h;
    for (const char* n : {"a", "b", "c"})
        h.lib.addTemplate(QString::fromLatin1(n));
    h.library.startUp();
    ASSERT_EQ(3, h.library.intTemplateCount());
    // Three templates give a scroll maximum of 1; value 1 shows thumbnails 1 and 2.
    EXPECT_EQ(1, h.library.scrollMaximum());

    h.library.FlatScrollBar1_Change(1);
    EXPECT_EQ((std::vector<int>{1, 2}), h.visible());

    // Cleared first so the click's own effect shows; a second click on the same template still
    // sets modified.
    h.project.setModified(false);
    h.library.ImgTemplate_Click(2);
    const QString second = h.library.astrTemplateDirs().value(2);
    EXPECT_EQ(2, h.library.intTemplateIndex());
    EXPECT_EQ(h.lib.folder(second), h.project.strCurTemplate);
    EXPECT_EQ(h.lib.folder(second), h.project.udtProjectPaths_.strTemplateDir);
    EXPECT_EQ(second, h.project.udtTemplateInfo_.TemplateName);
    EXPECT_TRUE(h.project.blnModified());
    EXPECT_EQ(std::vector<int>{2}, h.framed());

    h.library.FlatScrollBar1_Change(0);
    EXPECT_EQ((std::vector<int>{0, 1}), h.visible());
    EXPECT_TRUE(h.framed().empty());

    // Dragging moves the visible thumbnails but hides the frame until Change reports the end.
    h.library.FlatScrollBar1_Scroll(1); // dragging: no frame until the drag ends
    EXPECT_EQ((std::vector<int>{1, 2}), h.visible());
    EXPECT_TRUE(h.framed().empty());
    h.library.FlatScrollBar1_Change(1);
    EXPECT_EQ(std::vector<int>{2}, h.framed());

    // Values beyond the maximum are clamped to 1.
    h.library.FlatScrollBar1_Change(7); // out of range stays inside it
    EXPECT_EQ(1, h.library.scrollValue());

    h.project.setModified(false);
    h.library.ImgTemplate_Click(2); // the same template again
    EXPECT_TRUE(h.project.blnModified());
}

TEST(TemplatePicker, SignalsTellTheViewWhatChanged)
{
    Harness h;
    h.lib.addTemplate(QStringLiteral("a"));
    h.lib.addTemplate(QStringLiteral("b"));
    QSignalSpy rebuilt(&h.library, &TemplateLibrary::thumbnailsRebuilt);
    QSignalSpy described(&h.library, &TemplateLibrary::descriptionChanged);
    QSignalSpy view(&h.library, &TemplateLibrary::viewChanged);
    h.library.startUp();
    // startUp rebuilds the thumbnails once, the last descriptionChanged carries the box text, a
    // scroll change emits viewChanged, and UnLoadTemplate rebuilds again.
    EXPECT_EQ(1, rebuilt.count());
    ASSERT_GE(described.count(), 1);
    EXPECT_EQ(h.library.txtTemplate(), described.last().at(0).toString());
    view.clear();
    h.library.FlatScrollBar1_Change(0);
    EXPECT_GE(view.count(), 1);
    h.library.UnLoadTemplate();
    EXPECT_EQ(2, rebuilt.count());
}
