/*
 * Lays out the preview tab: a framed area holding a white placeholder, which the preview browser
 * later replaces by name.
 */
#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QFrame>

namespace kalvio {

void BuildPreviewPage(QWidget* page)
{
    auto* area = named(new QFrame(page), ctl::fraPreview);
    area->setFrameShape(QFrame::StyledPanel);
    // The preview browser takes this place.
    auto* browser = named(new QWidget(area), ctl::WebBrowser1);
    browser->setAutoFillBackground(true);
    QPalette pal = browser->palette();
    pal.setColor(QPalette::Window, Qt::white);
    browser->setPalette(pal);
}

} // namespace kalvio
