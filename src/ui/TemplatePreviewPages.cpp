/*
 * Builds the widgets of the template tab and the preview tab into a given page widget, giving each
 * an object name so other code can look it up by name. BuildTemplatePage adds the bold prompt, a
 * grey panel holding a horizontal scroll bar, a description group with a read-only browser, and a
 * button that calls MainCommands::getMoreTemplates. BuildPreviewPage adds a framed area with a
 * white placeholder widget inside it. Neither function sets a layout or any geometry.
 */
#include "shell/MainCommands.h"
#include "ui/TabPages.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>

namespace kalvio {

namespace {

// Sets the object name from a Latin-1 C string and returns the same pointer with its own type, so
// a widget can be created and named in one expression.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

void BuildTemplatePage(QWidget* page, MainCommands& commands)
{
    auto* prompt = named(new QLabel(QStringLiteral("Please select a template for your presentation"), page), "lblSelectTemplate");
    QFont f = prompt->font();
    f.setBold(true);
    prompt->setFont(f);

    // The picker draws the thumbnails into this grey area.
    auto* picker = named(new QLabel(page), "PicTemplate");
    picker->setFrameShape(QFrame::StyledPanel);
    picker->setAutoFillBackground(true);
    QPalette pal = picker->palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    picker->setPalette(pal);
    auto* scroll = named(new QScrollBar(Qt::Horizontal, picker), "FlatScrollBar1");
    // A range of 0..0 gives the bar no positions to move through until something sets a real
    // range.
    scroll->setRange(0, 0);

    auto* desc = named(new QGroupBox(QStringLiteral("Template Description"), page), "fraTemplateDesc");
    auto* text = named(new QTextBrowser(desc), "txtTemplateDesc");
    text->setFrameShape(QFrame::NoFrame);
    text->setOpenExternalLinks(false);

    auto* more = named(new QPushButton(QStringLiteral("&Get More Templates"), page), "cmdGetTemplates");
    // The lambda holds `commands` by reference, so that object must outlive the button. Using
    // `page` as the context object drops the connection when the page is destroyed.
    QObject::connect(more, &QPushButton::clicked, page, [&commands] { commands.getMoreTemplates(); });
}

void BuildPreviewPage(QWidget* page)
{
    auto* area = named(new QFrame(page), "fraPreview");
    area->setFrameShape(QFrame::StyledPanel);
    // The preview browser takes this place.
    auto* browser = named(new QWidget(area), "WebBrowser1");
    browser->setAutoFillBackground(true);
    QPalette pal = browser->palette();
    pal.setColor(QPalette::Window, Qt::white);
    browser->setPalette(pal);
}

} // namespace kalvio
