/*
 * Builds the template tab as a widget that owns the prompt, the template picker, the description
 * group and the "Get More Templates" button, and places them at twips rectangles.
 * LayOutTemplateArea computes those rectangles from the library's current template scale. The
 * library's descriptionChanged signal keeps the read-only text box up to date. A window-layout
 * change or a new picker width first stores a new scale in the library, then places the controls
 * again, then calls UnLoadTemplate. The button opens a web page whose address comes from a
 * setting.
 */
#include "ui/TemplateTabPage.h"

#include "ui/BrowserLaunch.h"
#include "util/SettingsStore.h"
#include "templates/TemplateLibrary.h"
#include "templates/TemplatePageAddress.h"
#include "ui/TemplatePickerWidget.h"
#include "ui/Twips.h"

#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kalvio {

namespace {

// Design places of the tab's parts (twips).
constexpr double kPromptLeft = 200;
constexpr double kPromptTop = 120;
constexpr double kPickerLeft = 200;
constexpr double kPickerTop = 480;
constexpr double kButtonWidth = 2000;
constexpr double kButtonHeight = 375;

// Each edge is converted on its own and the size is taken as the difference, so rectangles that
// share an edge in twips also share it in pixels. At 96 dpi, left 200 gives 13 (13.33 + 0.5,
// truncated) and right 2200 gives 147, so the width is 134.
QRect toPixels(const TwipsRect& r, const QWidget* w)
{
    const int left = twipsToPixels(r.left, w);
    const int top = twipsToPixels(r.top, w);
    return {left, top, twipsToPixels(r.right(), w) - left, twipsToPixels(r.bottom(), w) - top};
}

} // namespace

TemplateTabPage::TemplateTabPage(TemplateLibrary& library, SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_library(library)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("TemplateTabPage"));

    m_prompt = new QLabel(QStringLiteral("Please select a template for your presentation"), this);
    m_prompt->setObjectName(QStringLiteral("lblSelectTemplate"));

    m_picker = new TemplatePickerWidget(m_library, this);

    m_descriptionFrame = new QGroupBox(QStringLiteral("Template Description"), this);
    m_descriptionFrame->setObjectName(QStringLiteral("fraTemplate"));
    m_text = new QPlainTextEdit(m_descriptionFrame);
    m_text->setObjectName(QStringLiteral("txtTemplate"));
    m_text->setReadOnly(true);
    // The summary aligns its values in columns.
    m_text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    m_getMore = new QPushButton(QStringLiteral("&Get More Templates"), this);
    m_getMore->setObjectName(QStringLiteral("cmdGetMoreTemplates"));
    connect(m_getMore, &QPushButton::clicked, this, &TemplateTabPage::getMoreTemplates);

    // The connection is made before the first call, so later changes reach the box. The call fills
    // it with the text the library already holds.
    connect(&m_library, &TemplateLibrary::descriptionChanged, this, &TemplateTabPage::showDescription);
    showDescription(m_library.txtTemplate());
    placeControls();
}

TemplateTabPage::~TemplateTabPage()
{
    // The picker listens to the library: it goes first.
    delete m_picker;
    // Clearing the pointer means picker() returns null rather than a deleted widget while the rest
    // of the page is torn down.
    m_picker = nullptr;
}

TemplateTabPage* TemplateTabPage::install(QWidget* tabPage, TemplateLibrary& library, SettingsStore& settings)
{
    // The page is a child of `tabPage`. The zero-margin layout makes it fill the whole tab.
    auto* page = new TemplateTabPage(library, settings, tabPage);
    auto* layout = new QVBoxLayout(tabPage);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return page;
}

void TemplateTabPage::showDescription(const QString& text)
{
    // The box shows lines; the text keeps its CR LF ends for whoever reads it from the library.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
}

void TemplateTabPage::placeControls()
{
    // The prompt takes its width from the picker rectangle and has a fixed height of 300 twips.
    // The other controls use the rectangles computed here unchanged.
    const TemplateAreaLayout l = LayOutTemplateArea(m_library.sngTemplateScale(), kPickerLeft, kPickerTop,
                                                    kButtonWidth, kButtonHeight);
    m_prompt->setGeometry(toPixels({kPromptLeft, kPromptTop, l.picker.width, 300}, this));
    m_picker->setGeometry(toPixels(l.picker, this));
    m_descriptionFrame->setGeometry(toPixels(l.description, this));
    m_text->setGeometry(toPixels(l.descriptionBox, this));
    m_getMore->setGeometry(toPixels(l.getMoreButton, this));
}

bool TemplateTabPage::applyWindowLayout(double windowWidth, double avail)
{
    // A positive scale means the width changed enough to rebuild the thumbnails. Any other value
    // only places the controls again at the current scale.
    const double scale = TemplateScaleForWindow(windowWidth, avail, m_library.sngTemplateScale());
    if (scale > 0) {
        setPickerScale(scale);
        return true;
    }
    placeControls();
    return false;
}

void TemplateTabPage::setPickerWidth(double twips)
{
    // A width equal to the design area width gives scale 1, and twice that width gives 2.
    setPickerScale(twips / TemplatePickerDesign::kAreaWidth);
}

void TemplateTabPage::setPickerScale(double scale)
{
    // The scale goes into the library first, because placeControls reads it back through
    // sngTemplateScale. UnLoadTemplate comes only after the controls have their new places. The
    // scale is narrowed to float here.
    m_library.setTemplateScale(static_cast<float>(scale));
    placeControls();
    m_library.UnLoadTemplate();
}

void TemplateTabPage::getMoreTemplates()
{
    // The stored setting is turned into a page address, and the tab's top-level window is passed
    // to OpenInBrowser.
    OpenInBrowser(TemplatePageUrl(m_settings.setting(QString::fromLatin1(kTemplatePageSetting))), window());
}

} // namespace kalvio
