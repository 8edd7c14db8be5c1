/*
 * Creates the preview web view the first time the preview tab is shown, puts it in place of the
 * WebBrowser1 placeholder and hands it to the controller. Every tab change is then forwarded to
 * the controller.
 */
#include "ui/PreviewTab.h"

#include "generate/PreviewController.h"
#include "platform/PreviewWebView.h"
#include "shell/ControlNames.h"
#include "ui/MainWindow.h"

namespace kalvio {

PreviewTab::PreviewTab(MainWindow& window, PreviewController& controller, QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_controller(controller)
{
    connect(&window, &MainWindow::tabChanged, this, &PreviewTab::tabChanged);
}

PreviewWebView* PreviewTab::ensureView()
{
    if (m_view)
        return m_view;
    auto* view = new PreviewWebView();
    // If no control has the placeholder's name, the new view is deleted and the next visit to the
    // preview tab tries again.
    if (!m_window.replacePlaceholder(QString::fromLatin1(ctl::WebBrowser1), view)) {
        delete view;
        return nullptr;
    }
    m_view = view;
    m_controller.setBrowser(view);
    connect(view, &PreviewWebView::pageLoaded, &m_controller, &PreviewController::pageLoaded);
    PreviewController* controller = &m_controller;
    // The controller's browser pointer is cleared when the view is destroyed, so it never points
    // at a deleted view.
    connect(view, &QObject::destroyed, controller, [controller] { controller->setBrowser(nullptr); });
    return view;
}

void PreviewTab::tabChanged(int previous, int current)
{
    // The view is created before the controller hears of the change, so it already has a browser
    // when the preview tab is selected.
    if (current == PreviewController::kPreviewTab)
        ensureView();
    m_controller.tabChanged(previous, current);
}

} // namespace kalvio
