#pragma once

#include <QWidget>

class QLabel;
class QSlider;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace kalvio {

class MpvPlayer;
class MpvVideoWidget;

// PicVideo: the player host on the "Import / &Synchonize" tab. Shows the video (or the
// background picture while there is no media) with the player's own play, pause and stop
// buttons and a position slider.
class PlayerHostWidget : public QWidget {
    Q_OBJECT
public:
    explicit PlayerHostWidget(MpvPlayer& player, QWidget* parent = nullptr);
    ~PlayerHostWidget() override;

    QToolButton* playButton() const { return m_play; }
    QToolButton* pauseButton() const { return m_pause; }
    QToolButton* stopButton() const { return m_stop; }
    QSlider* positionSlider() const { return m_slider; }
    // True while the background picture is shown instead of video.
    bool showsPicture() const;

private:
    void showMedia();
    void refreshPosition();

    MpvPlayer& m_player;
    QStackedWidget* m_screen = nullptr;
    QLabel* m_picture = nullptr;
    MpvVideoWidget* m_video = nullptr;
    QWidget* m_blank = nullptr;
    QToolButton* m_play = nullptr;
    QToolButton* m_pause = nullptr;
    QToolButton* m_stop = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_clock = nullptr;
    QTimer* m_refresh = nullptr;
};

} // namespace kalvio
