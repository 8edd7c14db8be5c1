/*
 * Opens an address through QDesktopServices. Only when that fails does it show a modal warning
 * with the address as selectable text, and then it returns false.
 */
#include "ui/BrowserLaunch.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>

namespace kalvio {

QString browserDidNotStartText()
{
    return QStringLiteral("No web browser could be started. Open this address in a web browser by hand:\n\n%1");
}

bool OpenInBrowser(const QUrl& url, QWidget* owner)
{
    if (QDesktopServices::openUrl(url))
        return true;
    QMessageBox box(QMessageBox::Warning, QApplication::applicationDisplayName(),
                    browserDidNotStartText().arg(url.toDisplayString()), QMessageBox::Ok, owner);
    // The address is there to be copied into a browser.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    // exec() blocks until the author dismisses the box.
    box.exec();
    return false;
}

} // namespace kalvio
