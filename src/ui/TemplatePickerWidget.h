#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QScrollBar;

namespace kalvio {

class TemplateLibrary;

// PicTemplate: the grey area of the template tab with two thumbnails side by side and the flat
// scroll bar FlatScrollBar1 below them. It only shows what the library's picker state says and
// hands scroll moves and clicks back to it.
class TemplatePickerWidget : public QFrame {
    Q_OBJECT
public:
    explicit TemplatePickerWidget(TemplateLibrary& library, QWidget* parent = nullptr);

    QScrollBar* scrollBar() const { return m_scrollBar; }
    // The elements of template `index`; nullptr when it has none.
    QLabel* picture(int index) const { return m_pictures.value(index); }
    QLabel* caption(int index) const { return m_captions.value(index); }
    QLabel* frame(int index) const { return m_frames.value(index); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refresh();
    void placeScrollBar();
    void onScrollValue(int value);

    TemplateLibrary& m_library;
    QScrollBar* m_scrollBar = nullptr;
    QList<QLabel*> m_frames;   // Imgbg
    QList<QLabel*> m_pictures; // ImgTemplate
    QList<QLabel*> m_captions; // lblPic
};

} // namespace kalvio
