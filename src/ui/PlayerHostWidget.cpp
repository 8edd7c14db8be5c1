/*
 * Hosts the media player. A stacked screen shows the background picture, a black blank page or the
 * mpv render widget, above a row of play, pause and stop buttons, a position slider and a clock.
 * The buttons and the slider drive the player directly. The player's signals and a 250 ms timer
 * both call refreshPosition, which pulls the length and position back into the slider and the
 * clock. showMedia picks the screen page according to whether the player has a media file.
 */
#include "ui/PlayerHostWidget.h"

#include "model/TimeValues.h"
#include "platform/MpvPlayer.h"
#include "platform/MpvVideoWidget.h"
#include "ui/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QSlider>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace kalvio {

PlayerHostWidget::PlayerHostWidget(MpvPlayer& player, QWidget* parent)
    : QWidget(parent)
    , m_player(player)
{
    setObjectName(QStringLiteral("PicVideo"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_screen = new QStackedWidget(this);
    m_picture = new QLabel(m_screen);
    m_picture->setObjectName(QStringLiteral("PlayerPicture"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setScaledContents(true);
    m_picture->setStyleSheet(QStringLiteral("background: black;"));
    m_screen->addWidget(m_picture);
    m_blank = new QWidget(m_screen);
    m_blank->setStyleSheet(QStringLiteral("background: black;"));
    m_screen->addWidget(m_blank);
    // The render widget exists only when the player renders its own video output. Otherwise
    // m_video stays null and media shows the blank page.
    if (player.videoOutput() == MpvPlayer::VideoOutput::Render) {
        m_video = new MpvVideoWidget(player, m_screen);
        m_screen->addWidget(m_video);
    }
    layout->addWidget(m_screen, 1);

    auto* controls = new QHBoxLayout;
    auto button = [this, controls](const char* name, QStyle::StandardPixmap icon, const char* tip) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(icon));
        b->setToolTip(QString::fromLatin1(tip));
        controls->addWidget(b);
        return b;
    };
    m_play = button("cmdPlay", QStyle::SP_MediaPlay, "Play");
    m_pause = button("cmdPause", QStyle::SP_MediaPause, "Pause");
    m_stop = button("cmdStop", QStyle::SP_MediaStop, "Stop");
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("PositionSlider"));
    // The range stays 0 to 0 until refreshPosition reads the player's length.
    m_slider->setRange(0, 0);
    controls->addWidget(m_slider, 1);
    m_clock = new QLabel(this);
    m_clock->setObjectName(QStringLiteral("PositionClock"));
    controls->addWidget(m_clock);
    layout->addLayout(controls);

    connect(m_play, &QToolButton::clicked, &m_player, &MpvPlayer::play);
    connect(m_pause, &QToolButton::clicked, &m_player, &MpvPlayer::pause);
    connect(m_stop, &QToolButton::clicked, &m_player, &MpvPlayer::stop);
    // The player seeks only when the slider is released, not at each step of a drag. The value is
    // in the player's position units, milliseconds, which refreshPosition divides by 1000.
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_player.SetPosition(m_slider->value()); });
    connect(&m_player, &MpvPlayer::mediaChanged, this, &PlayerHostWidget::showMedia);
    connect(&m_player, &MpvPlayer::stateFieldChanged, this, &PlayerHostWidget::refreshPosition);

    // The timer polls four times a second so the slider and the clock follow playback between the
    // player's signals.
    m_refresh = new QTimer(this);
    m_refresh->setInterval(250);
    connect(m_refresh, &QTimer::timeout, this, &PlayerHostWidget::refreshPosition);
    m_refresh->start();
    // This call makes the screen and the buttons match the player's state from the start.
    showMedia();
}

PlayerHostWidget::~PlayerHostWidget()
{
    // The render context must go before the player does.
    delete m_video;
}

bool PlayerHostWidget::showsPicture() const
{
    return m_screen->currentWidget() == m_picture;
}

void PlayerHostWidget::showMedia()
{
    // Without media, the picture is reloaded from pictureFile on every call. An empty or
    // unreadable path gives a null pixmap, which leaves a black label.
    const bool hasMedia = !m_player.mediaFile().isEmpty();
    if (hasMedia) {
        m_screen->setCurrentWidget(m_video ? static_cast<QWidget*>(m_video) : m_blank);
    } else {
        const QPixmap picture(m_player.pictureFile());
        m_picture->setPixmap(picture);
        m_screen->setCurrentWidget(m_picture);
    }
    // Play, pause, stop and the slider are enabled only while there is media.
    for (QWidget* w : {static_cast<QWidget*>(m_play), static_cast<QWidget*>(m_pause),
                       static_cast<QWidget*>(m_stop), static_cast<QWidget*>(m_slider)})
        w->setEnabled(hasMedia);
    refreshPosition();
}

void PlayerHostWidget::refreshPosition()
{
    const qint32 length = m_player.GetLength();
    // The range is reset only when the length has changed.
    if (m_slider->maximum() != length)
        m_slider->setRange(0, length);
    const qint32 position = m_player.GetPosition();
    // While the user holds the slider it is left where it is; otherwise each refresh would snap it
    // back during a drag.
    if (!m_slider->isSliderDown())
        m_slider->setValue(position);
    // Integer division truncates to whole seconds. For example, a position of 65 500 ms and a
    // length of 125 900 ms show FormatSeconds(65) and FormatSeconds(125).
    m_clock->setText(FormatSeconds(position / 1000) + QStringLiteral(" / ") + FormatSeconds(length / 1000));
}

} // namespace kalvio
