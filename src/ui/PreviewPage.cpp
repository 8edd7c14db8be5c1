#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QFrame>
#include <QVBoxLayout>

namespace kalvio {

void BuildPreviewPage(QWidget* page)
{
    // The presentation gets the whole page, at any window size: template pages lay themselves out
    // for the width they are given, and a narrow one puts the player and the contents below the
    // fold. The page's own layout keeps it filled, so the window's layout function leaves it alone.
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    auto* area = named(new QFrame(page), ctl::fraPreview);
    area->setFrameShape(QFrame::NoFrame);
    pageLayout->addWidget(area);
    auto* areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(0, 0, 0, 0);
    // The preview browser takes this place.
    auto* browser = named(new QWidget(area), ctl::WebBrowser1);
    browser->setAutoFillBackground(true);
    QPalette pal = browser->palette();
    pal.setColor(QPalette::Window, Qt::white);
    browser->setPalette(pal);
    areaLayout->addWidget(browser);
}

} // namespace kalvio
