#pragma once

#include "timeline/PlayerPage.h"

#include <QString>
#include <QTimer>

struct mpv_handle;

namespace kalvio {

// The player host on libmpv. It plays the project's media with the members of both player
// kinds and mirrors its state in the state field ("Playing", "Paused", "Stopped"). Pictures
// handed to it (the background shown while there is no media) are not played: the host's
// widget shows them instead. All calls are made on the thread that created the object.
class MpvPlayer : public PlayerPage {
    Q_OBJECT
public:
    enum class VideoOutput {
        Off,    // no picture at all (tests, headless runs): vo=null, ao=null
        Render, // frames go to a render context that a widget attaches (MpvVideoWidget)
    };

    explicit MpvPlayer(VideoOutput output, QObject* parent = nullptr);
    ~MpvPlayer() override;

    // False when libmpv could not be started; every call then does nothing.
    bool isValid() const { return m_mpv != nullptr; }
    mpv_handle* handle() const { return m_mpv; }
    VideoOutput videoOutput() const { return m_output; }

    // PlayerPage
    void loadPage(bool windowsMedia) override;
    QString stateField() const override { return m_state; }
    void setURL(const QString& address) override { open(address); }
    double currentPosition() const override;
    void setCurrentPosition(double seconds) override;
    double duration() const override;
    void stop() override;
    void SetSource(const QString& address) override { open(address); }
    qint32 GetPosition() const override;
    void SetPosition(qint32 ms) override;
    qint32 GetLength() const override;
    void DoStop() override { stop(); }

    // The host's own controls.
    void play();
    void pause();

    bool windowsMediaPage() const { return m_windowsMedia; }
    // Path of the loaded media; "" when there is none.
    QString mediaFile() const { return m_mediaFile; }
    // The picture shown instead of media; "" while media is loaded.
    QString pictureFile() const { return m_pictureFile; }
    bool isPicture(const QString& path) const;

    // A render context was attached: media opened before it was opened without its video, so it
    // is opened again, with video, where it stood. Detaching goes back to sound only (a file with
    // video and no render context would not play at all).
    void renderContextAttached();
    void renderContextDetached();
    // With VideoOutput::Render, video is decoded only while a render context is attached.
    bool decodesVideo() const { return !m_needsRenderContext || m_videoTrack; }

signals:
    // Media or picture changed: the widget switches between the video and the picture.
    void mediaChanged();

private:
    Q_INVOKABLE void drainEvents();
    void open(const QString& address);
    void loadMedia(const QString& path, double startSeconds);
    void updateState();
    void command(std::initializer_list<QByteArray> args);
    void setVideoTrack(bool on);
    void watchRest();

    VideoOutput m_output;
    mpv_handle* m_mpv = nullptr;
    bool m_windowsMedia = true;
    QString m_address;
    QString m_mediaFile;
    QString m_pictureFile;
    QString m_state;
    bool m_loaded = false;
    bool m_needsRenderContext = false; // vo=libmpv: video needs an attached render context
    bool m_videoTrack = false;
    bool m_paused = true;
    bool m_eof = false;
    bool m_stopped = true;
    double m_duration = 0.0;
    double m_resumeAt = -1.0;
    // Files asked for and files libmpv has started: an open that a newer one replaced while it
    // was still opening may end with an error that is not the author's concern.
    quint64 m_loadsIssued = 0;
    quint64 m_startsSeen = 0;
    // After a pause: the position is looked at every kRestTickMs for kRestTicks looks.
    static constexpr int kRestTickMs = 20;
    static constexpr int kRestTicks = 25;
    QTimer m_restTimer;
    int m_restTicks = 0;
    double m_restSeconds = 0.0;
};

} // namespace kalvio
