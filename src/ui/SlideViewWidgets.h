#pragma once

#include "resources/SlideView.h"

#include <QObject>
#include <QPointer>

class QLabel;

namespace kalvio {

class SlidePageViewer;

// The slide view on the window's controls: the picture ImgPPT (a stretched label with a border)
// and the page viewer WBHtml in the same place. Double clicks on either are reported.
class SlideViewWidgets : public QObject, public SlideView {
    Q_OBJECT
public:
    SlideViewWidgets(QLabel* picture, SlidePageViewer* viewer, QObject* parent = nullptr);

    QLabel* picture() const;
    SlidePageViewer* viewer() const;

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

    QPointer<QLabel> m_picture;
    QPointer<SlidePageViewer> m_viewer;
};

} // namespace kalvio
