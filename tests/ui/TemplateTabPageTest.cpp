/*
 * Tests the template tab page: the picker of thumbnails over a temporary template library, its
 * scroll bar and selection frames, rescaling by picker width and by window layout, the Get More
 * Templates button, and how the main window hosts the page. PageHarness writes one template folder
 * per name with its own preview colour, sizes the page in twips, shows it and starts the library,
 * so each test begins with the templates loaded and one selected. Expected geometry is computed in
 * twips and converted with twipsToPixels, the conversion the page itself uses, so the checks hold
 * at any screen density.
 */
#include "model/Project.h"
#include "util/SettingsStore.h"
#include "support/TemplateLibraryFixture.h"
#include "templates/TemplateLibrary.h"
#include "templates/TemplatePageAddress.h"
#include "ui/MainWindow.h"
#include "shell/MainActions.h"
#include "ui/TemplatePickerWidget.h"
#include "ui/TemplateTabPage.h"
#include "ui/Twips.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <cmath>

using namespace kalvio;
using kalvio::templatetest::TemplateLibraryFixture;

namespace {

// Catches what the desktop would open in a browser.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    // The slot name must match the "open" string passed to setUrlHandler, which calls it by name.
    void open(const QUrl& url) { urls.append(url); }
};

struct PageHarness {
    TemplateLibraryFixture lib;
    QTemporaryDir settingsDir;
    // Settings files in a temporary folder, so the page URL saved in one test never reaches
    // another.
    SettingsStore settings{settingsDir.path() + "/Kalvio.conf", settingsDir.path() + "/machine.conf"};
    Project project;
    templatetest::MessageRecorder prompter;
    TemplateLibrary library{project, prompter, lib.programDir()};
    TemplateTabPage page{library, settings};

    PageHarness(const QStringList& names)
    {
        // Colours cycle by index, colours[i % 3]; with "a", "b", "c" that gives red, green, blue,
        // which the preview check relies on.
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        for (int i = 0; i < names.size(); ++i) {
            TemplateLibraryFixture::Files files;
            files.detailsXml = templatetest::completeDescriptor(names[i]);
            files.previewColor = colours[i % 3];
            lib.addTemplate(names[i], files);
        }
        // 12000 by 6000 twips, converted for this widget's screen.
        page.resize(twipsToPixels(12000, &page), twipsToPixels(6000, &page));
        page.show();
        // Started after show, so the picker is laid out at the page's final size.
        page.library().startUp();
    }
    TemplatePickerWidget* picker() { return page.picker(); }
    // Takes a member-function pointer so one scan serves pictures, captions and frames; it returns
    // the indices whose label is visible.
    QList<int> shown(QLabel* (TemplatePickerWidget::*element)(int) const)
    {
        QList<int> out;
        for (int i = 0; i < page.library().intTemplateCount(); ++i)
            if ((picker()->*element)(i)->isVisible())
                out.append(i);
        return out;
    }
    // Each edge is converted on its own and the size taken as a difference, matching a widget
    // placed edge by edge; converting the width directly could be a pixel off.
    QRect expected(const TwipsRect& r)
    {
        const int left = twipsToPixels(r.left, &page);
        const int top = twipsToPixels(r.top, &page);
        return {left, top, twipsToPixels(r.right(), &page) - left, twipsToPixels(r.bottom(), &page) - top};
    }
};

} // namespace

TEST(TemplateTabPage, ThreeTemplatesShowTwoAndFollowTheScrollBar)
{
    PageHarness h({"a", "b", "c"});
    TemplateLibrary& library = h.page.library();
    QScrollBar* bar = h.picker()->scrollBar();
    // Three templates with two in view leave one step to scroll: range 0 to 1.
    EXPECT_EQ(0, bar->minimum());
    EXPECT_EQ(1, bar->maximum());
    ASSERT_EQ(3, h.picker()->findChildren<QLabel*>(QStringLiteral("ImgTemplate")).size());

    bar->setValue(1);
    EXPECT_EQ(1, library.scrollValue());
    EXPECT_EQ((QList<int>{1, 2}), h.shown(&TemplatePickerWidget::picture));
    EXPECT_EQ((QList<int>{1, 2}), h.shown(&TemplatePickerWidget::caption));
    for (int i : {1, 2}) {
        const ThumbnailGeometry g = TemplateThumbnailGeometry(i, 1, 1.0);
        // Picture, caption and frame must sit at the twips rectangles TemplateThumbnailGeometry
        // gives for this index.
        EXPECT_EQ(h.expected(g.picture), h.picker()->picture(i)->geometry()) << i;
        EXPECT_EQ(h.expected(g.caption), h.picker()->caption(i)->geometry()) << i;
        EXPECT_EQ(h.expected(g.frame), h.picker()->frame(i)->geometry()) << i;
        EXPECT_EQ(library.astrTemplateDirs().value(i), h.picker()->caption(i)->text());
    }
    // Each picture shows its own template's preview: "a" red, "b" green, "c" blue.
    for (int i = 0; i < 3; ++i) {
        const QImage shownPicture = h.picker()->picture(i)->pixmap().toImage();
        ASSERT_FALSE(shownPicture.isNull()) << i;
        const QColor centre = shownPicture.pixelColor(shownPicture.rect().center());
        const int channel[] = {centre.red(), centre.green(), centre.blue()};
        // First letter minus 'a' gives the template's own channel: "c" gives 2, blue; the other
        // two channels must stay low.
        const int own = library.astrTemplateDirs().value(i).at(0).unicode() - 'a';
        for (int c = 0; c < 3; ++c) {
            if (c == own)
                EXPECT_GT(channel[c], 100) << i;
            else
                EXPECT_LT(channel[c], 60) << i;
        }
    }

    // Clicking a picture selects its template and describes it.
    h.project.setModified(false);
    // Clicking picture 2 selects it, marks the project modified and stores that template's folder
    // as the current template.
    QTest::mouseClick(h.picker()->picture(2), Qt::LeftButton);
    EXPECT_EQ(2, library.intTemplateIndex());
    EXPECT_TRUE(h.project.blnModified());
    EXPECT_EQ(h.lib.folder(library.astrTemplateDirs().value(2)), h.project.strCurTemplate);
    EXPECT_EQ(QList<int>{2}, h.shown(&TemplatePickerWidget::frame));
    QString summary = library.txtTemplate();
    // The library summary uses CRLF; it is normalised before comparing with the plain-text box.
    EXPECT_EQ(summary.replace(QStringLiteral("\r\n"), QStringLiteral("\n")), h.page.descriptionBox()->toPlainText());
    EXPECT_TRUE(h.page.descriptionBox()->toPlainText().startsWith(
        QStringLiteral("Kalvio Template:\n  ") + library.astrTemplateDirs().value(2) + "\n"));

    // Frames stay hidden while the selection is out of view and come back with it.
    bar->setValue(0);
    EXPECT_EQ((QList<int>{0, 1}), h.shown(&TemplatePickerWidget::picture));
    // Template 2 is out of view at scroll 0, so no frame shows.
    EXPECT_TRUE(h.shown(&TemplatePickerWidget::frame).isEmpty());
    bar->setValue(1);
    EXPECT_EQ(QList<int>{2}, h.shown(&TemplatePickerWidget::frame));

    // Dragging hides the frame until the drag ends.
    bar->setSliderDown(true);
    // Value changes while the slider is held down must not bring the frame back.
    bar->setValue(0);
    bar->setValue(1);
    EXPECT_TRUE(h.shown(&TemplatePickerWidget::frame).isEmpty());
    bar->setSliderDown(false); // releases the slider
    EXPECT_EQ(QList<int>{2}, h.shown(&TemplatePickerWidget::frame));
}

TEST(TemplateTabPage, HalfScaleHalvesPickerAndThumbnails)
{
    PageHarness h({"a", "b", "c"});
    // 3900 twips is half the 7800-twip full picker width, so the scale becomes 0.5.
    h.page.setPickerWidth(3900);
    EXPECT_FLOAT_EQ(0.5f, h.page.library().sngTemplateScale());
    // The picker is rebuilt at the new scale with the selection kept.
    const QString selected = h.project.strCurTemplate;
    EXPECT_EQ(3, h.page.library().intTemplateCount());
    EXPECT_EQ(selected, h.project.strCurTemplate);

    EXPECT_EQ(twipsToPixels(3900, &h.page), h.picker()->width());
    // Picker height is 0.525 of its width: 3900 × 0.525 twips.
    EXPECT_NEAR(twipsToPixels(3900 * 0.525, &h.page), h.picker()->height(), 1);
    const int v = h.page.library().scrollValue();
    QLabel* left = h.picker()->picture(v);
    QLabel* right = h.picker()->picture(v + 1);
    ASSERT_TRUE(left && right);
    EXPECT_NEAR(twipsToPixels(1700, &h.page), left->width(), 1);
    EXPECT_NEAR(twipsToPixels(1387.5, &h.page), left->height(), 1);
    EXPECT_NEAR(twipsToPixels(1900 + 200, &h.page), right->x() - left->x(), 1);
    EXPECT_NEAR(twipsToPixels(100, &h.page), h.picker()->frame(v + 1)->x() - (h.picker()->frame(v)->x() + h.picker()->frame(v)->width()), 1);
    // The scroll bar runs along the picker's bottom, 50 twips narrower.
    const QRect bar = h.picker()->scrollBar()->geometry();
    // QRect::bottom is top + height − 1, so bottom + 1 equal to the height means the bar ends at
    // the picker's bottom edge.
    EXPECT_EQ(h.picker()->height(), bar.bottom() + 1);
    EXPECT_NEAR(twipsToPixels(3850, &h.page), bar.width(), 1);
}

TEST(TemplateTabPage, WindowLayoutRescalesOnlyWhenTheWidthChangesEnough)
{
    PageHarness h({"a", "b"});
    // 12335 − 800 = 11535 twips, exactly the base, giving scale 1.0, so nothing changes and the
    // call returns false.
    EXPECT_FALSE(h.page.applyWindowLayout(12335, 9000));
    EXPECT_FLOAT_EQ(1.0f, h.page.library().sngTemplateScale());
    EXPECT_TRUE(h.page.applyWindowLayout(18000, 9000));
    // 18000 − 800 = 17200 twips over the 11535 base gives about 1.491; the picker grows to 7800
    // twips times that.
    EXPECT_FLOAT_EQ(static_cast<float>(17200.0 / 11535), h.page.library().sngTemplateScale());
    EXPECT_NEAR(twipsToPixels(17200.0 * 7800 / 11535, &h.page), h.picker()->width(), 1);
    // "&Get More Templates" 50 below the picker, right-aligned 50 inside it.
    const QRect button = h.page.getMoreButton()->geometry();
    const QRect picker = h.picker()->geometry();
    EXPECT_NEAR(picker.right() - twipsToPixels(50, &h.page), button.right(), 1);
    EXPECT_NEAR(picker.bottom() + twipsToPixels(50, &h.page), button.top(), 1);
}

TEST(TemplateTabPage, GetMoreTemplatesOpensTheConfiguredPage)
{
    PageHarness h({"a"});
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    EXPECT_EQ(QStringLiteral("&Get More Templates"), h.page.getMoreButton()->text());
    // Before any setting is saved the button opens the default page.
    h.page.getMoreButton()->click();
    h.settings.saveSetting(QString::fromLatin1(kTemplatePageSetting), QStringLiteral("https://templates.example.org/new"));
    h.page.getMoreButton()->click();
    // Unset before the asserts so no later URL reaches the local catcher once it is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(2, catcher.urls.size());
    EXPECT_EQ(QUrl(QString::fromLatin1(kDefaultTemplatePage)), catcher.urls[0]);
    EXPECT_EQ(QUrl(QStringLiteral("https://templates.example.org/new")), catcher.urls[1]);
}

TEST(TemplateTabPage, MainWindowCarriesThePageOnTheTemplateTab)
{
    TemplateLibraryFixture lib;
    lib.addTemplate(QStringLiteral("default"));
    lib.addTemplate(QStringLiteral("rmBlue"));
    QTemporaryDir settingsDir;
    SettingsStore settings(settingsDir.path() + "/Kalvio.conf", settingsDir.path() + "/machine.conf");
    Project project;
    templatetest::MessageRecorder prompter;
    TemplateLibrary library(project, prompter, lib.programDir());
    MainActions actions;
    MainWindow window(project, settings, lib.programDir(), actions, library);
    // The page must sit directly on the Template tab, with the picture, description and prompt
    // found under the tab by name.
    QWidget* tab = window.tabs()->widget(MainWindow::TemplateTab);
    ASSERT_EQ(QStringLiteral("tabTemplate"), tab->objectName());
    ASSERT_NE(nullptr, window.templatePage());
    EXPECT_EQ(tab, window.templatePage()->parentWidget());
    EXPECT_NE(nullptr, tab->findChild<QWidget*>(QStringLiteral("PicTemplate")));
    EXPECT_NE(nullptr, tab->findChild<QPlainTextEdit*>(QStringLiteral("txtTemplate")));
    QLabel* prompt = tab->findChild<QLabel*>(QStringLiteral("lblSelectTemplate"));
    ASSERT_NE(nullptr, prompt);
    EXPECT_EQ(QStringLiteral("Please select a template for your presentation"), prompt->text());

    // Loading picks "default" and copies its folder into both the current template and the
    // template directory, and its name into the template info.
    window.loadTemplateLibrary();
    EXPECT_EQ(lib.folder(QStringLiteral("default")), project.strCurTemplate);
    EXPECT_EQ(project.strCurTemplate, project.udtProjectPaths_.strTemplateDir);
    EXPECT_EQ(QStringLiteral("default"), project.udtTemplateInfo_.TemplateName);
    EXPECT_EQ(1, tab->findChildren<QLabel*>(QStringLiteral("ImgTemplate")).size());
}

#include "TemplateTabPageTest.moc"
