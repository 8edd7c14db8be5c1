#pragma once

#include "resources/SlideView.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QLabel;

namespace kalvio {

class SlidePageViewer;

// The slide view on the window's controls: the picture ImgPPT (a stretched label with a border)
// and the page viewer WBHtml in the same place. Double clicks on either are reported. The page
// viewer is a browser, whose engine takes a while to start: it is made when a page is first shown,
// so the window appears without waiting for it.
class SlideViewWidgets : public QObject, public SlideView {
    Q_OBJECT
public:
    using ViewerFactory = std::function<SlidePageViewer*()>;
    SlideViewWidgets(QLabel* picture, ViewerFactory makeViewer, QObject* parent = nullptr);

    QLabel* picture() const;
    // The page viewer, made and put in its place on first use.
    SlidePageViewer* viewer();

    void blankPageViewer() override;
    void showPicture(const QString& path) override;
    void showPictureEntry(const QString& path) override;
    void showPageFile(const QString& path) override;
    void showInSlideFrame(const QString& fileOrAddress, const QString& framePage) override;
    void showFramePage(const QString& framePage) override;

signals:
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showViewer();
    SlidePageViewer* ensureViewer();

    QPointer<QLabel> m_picture;
    ViewerFactory m_makeViewer;
    QPointer<SlidePageViewer> m_viewer;
};

} // namespace kalvio
