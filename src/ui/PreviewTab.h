#pragma once

#include "platform/PreviewWebView.h"

#include <QObject>
#include <QPointer>

namespace kalvio {

class MainWindow;
class PreviewController;


// The "&Preview" tab of the main window: the browser takes the place of the placeholder
// WebBrowser1 the first time the tab is entered (the web engine starts only when a preview is
// wanted), and every tab change reaches the preview controller. The window itself gives the tab
// the timeline's room and hides the zoom tool bar while the preview shows.
class PreviewTab : public QObject {
    Q_OBJECT
public:
    PreviewTab(MainWindow& window, PreviewController& controller, QObject* parent = nullptr);

    // The browser, once made (nullptr before the tab was first entered).
    PreviewWebView* view() const { return m_view; }
    // Makes the browser now, when it is not there yet.
    PreviewWebView* ensureView();

    void tabChanged(int previous, int current);

private:
    MainWindow& m_window;
    PreviewController& m_controller;
    QPointer<PreviewWebView> m_view;
};

} // namespace kalvio
