/*
 * Plays the media of a page through libmpv and reports its state to the page. open() sorts an
 * address into a picture, which is only remembered, or a media file, which loadMedia() loads
 * paused. libmpv's wakeup callback queues drainEvents() onto the object's own thread.
 * drainEvents() turns property changes and file events into m_paused, m_eof, m_duration and
 * m_loaded, then calls updateState(). updateState() derives "Stopped", "Paused" or "Playing" and
 * signals when that changes. The counters m_loadsIssued and m_startsSeen let end events of
 * replaced files be ignored, and a timer after each pause watches the position until it rests.
 */
#include "platform/MpvPlayer.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>
#include <QVector>

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcMpv, "kalvio.mpv")

namespace kalvio {

namespace {

// The destructor unsets this callback before it ends libmpv.
void wakeup(void* context)
{
    // Called on a thread of libmpv: hand the work to the object's own thread.
    QMetaObject::invokeMethod(static_cast<MpvPlayer*>(context), "drainEvents", Qt::QueuedConnection);
}

// Rounds to whole milliseconds and clamps to qint32. 2.0004 s gives 2000 ms, a NaN, infinite or
// negative value gives 0, and 3e6 s gives 2147483647.
qint32 toMs(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    const double ms = std::nearbyint(seconds * 1000.0);
    if (ms >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return ms <= 0 ? 0 : static_cast<qint32>(ms);
}

} // namespace

// If creating or initializing libmpv fails, m_mpv stays null, and most methods check for that and
// do nothing.
MpvPlayer::MpvPlayer(VideoOutput output, QObject* parent)
    : PlayerPage(parent)
    , m_output(output)
{
    // libmpv refuses to start unless numbers are written the C way.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = mpv_create();
    if (!m_mpv) {
        qCWarning(lcMpv) << "libmpv could not be created";
        return;
    }
    // The environment variables override the outputs. Otherwise Render gets libmpv video and real
    // sound, and any other output gets null for both, so nothing is shown or heard.
    const QByteArray vo = qEnvironmentVariableIsSet("KALVIO_MPV_VO") ? qgetenv("KALVIO_MPV_VO")
                          : output == VideoOutput::Render          ? QByteArray("libmpv")
                                                                    : QByteArray("null");
    const QByteArray ao = qEnvironmentVariableIsSet("KALVIO_MPV_AO") ? qgetenv("KALVIO_MPV_AO")
                          : output == VideoOutput::Render          ? QByteArray("pulse,alsa,null")
                                                                    : QByteArray("null");
    mpv_set_option_string(m_mpv, "vo", vo.constData());
    mpv_set_option_string(m_mpv, "ao", ao.constData());
    // idle keeps mpv alive with no file, keep-open makes it stop at the end instead of unloading
    // so eof-reached can be seen, and pause makes every file open paused.
    mpv_set_option_string(m_mpv, "idle", "yes");
    mpv_set_option_string(m_mpv, "keep-open", "yes");
    mpv_set_option_string(m_mpv, "pause", "yes");
    mpv_set_option_string(m_mpv, "terminal", "no");
    mpv_set_option_string(m_mpv, "input-default-bindings", "no");
    mpv_set_option_string(m_mpv, "osc", "no");
    mpv_set_option_string(m_mpv, "hr-seek", "yes");
    mpv_set_option_string(m_mpv, "opengl-sw", "yes");
    mpv_set_option_string(m_mpv, "ytdl", "no");
    // None of mpv's own scripts (statistics, console, profiles) nor the user's: the window draws its
    // own controls, and starting their interpreters took a quarter of the window's start.
    mpv_set_option_string(m_mpv, "load-scripts", "no");
    mpv_set_option_string(m_mpv, "load-stats-overlay", "no");
    mpv_set_option_string(m_mpv, "load-osd-console", "no");
    mpv_set_option_string(m_mpv, "load-auto-profiles", "no");
    // With vo=libmpv a file whose video finds no render context fails as a whole. Until a widget
    // attaches one (it may sit on a tab nobody has opened yet), files are opened without their
    // video track, so their length, position and sound are there all the same.
    m_needsRenderContext = vo == "libmpv";
    if (m_needsRenderContext)
        mpv_set_option_string(m_mpv, "vid", "no");
    if (mpv_initialize(m_mpv) < 0) {
        qCWarning(lcMpv) << "libmpv could not be initialized";
        mpv_terminate_destroy(m_mpv);
        m_mpv = nullptr;
        return;
    }
    mpv_request_log_messages(m_mpv, "error");
    // These three observed properties are the only ones drainEvents() reads from property changes.
    mpv_observe_property(m_mpv, 0, "pause", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 0, "eof-reached", MPV_FORMAT_FLAG);
    mpv_observe_property(m_mpv, 0, "duration", MPV_FORMAT_DOUBLE);
    mpv_set_wakeup_callback(m_mpv, wakeup, this);
    m_restTimer.setInterval(kRestTickMs);
    connect(&m_restTimer, &QTimer::timeout, this, &MpvPlayer::watchRest);
}

MpvPlayer::~MpvPlayer()
{
    if (m_mpv) {
        mpv_set_wakeup_callback(m_mpv, nullptr, nullptr);
        mpv_terminate_destroy(m_mpv);
    }
}

// Compares the lower-cased last suffix, so "Photo.JPG" is a picture and "clip.jpg.mp4" is media.
bool MpvPlayer::isPicture(const QString& path) const
{
    static const QStringList pictures{"jpg", "jpeg", "png", "gif", "bmp"};
    return pictures.contains(QFileInfo(path).suffix().toLower());
}

// Builds the null-terminated argv that mpv_command expects. The byte arrays live in the
// initializer list for the whole call, and a failure is only logged at debug level.
void MpvPlayer::command(std::initializer_list<QByteArray> args)
{
    if (!m_mpv)
        return;
    QVector<const char*> argv;
    for (const QByteArray& a : args)
        argv.append(a.constData());
    argv.append(nullptr);
    const int rc = mpv_command(m_mpv, argv.data());
    if (rc < 0)
        qCDebug(lcMpv) << "command failed" << *args.begin() << mpv_error_string(rc);
}

// Forgets the current media and address but keeps any picture file.
void MpvPlayer::loadPage(bool windowsMedia)
{
    m_windowsMedia = windowsMedia;
    command({"stop"});
    m_loaded = false;
    m_mediaFile.clear();
    m_address.clear();
    emit mediaChanged();
}

void MpvPlayer::open(const QString& address)
{
    // The address is "file://" and the path as it stands; the path is taken back unchanged so
    // that no character of a file name is read as an escape.
    QString path = address;
    if (path.startsWith(QLatin1String("file://")))
        path = path.mid(7);
    m_address = address;
    if (path.isEmpty() || isPicture(path)) {
        command({"stop"});
        m_loaded = false;
        m_mediaFile.clear();
        m_pictureFile = path;
        emit mediaChanged();
        return;
    }
    m_pictureFile.clear();
    m_mediaFile = path;
    loadMedia(path, -1.0);
    emit mediaChanged();
}

// startSeconds of -1 means from the start. A positive value is stored in m_resumeAt and applied
// when MPV_EVENT_FILE_LOADED arrives, since a seek before loading has no file to act on.
// m_loadsIssued is raised before loadfile so that end events of the replaced file can be
// recognized.
void MpvPlayer::loadMedia(const QString& path, double startSeconds)
{
    if (!m_mpv)
        return;
    m_loaded = false;
    m_eof = false;
    m_duration = 0.0;
    m_resumeAt = startSeconds;
    m_stopped = true;
    m_paused = true;
    int yes = 1;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &yes);
    ++m_loadsIssued;
    command({"loadfile", path.toUtf8(), "replace"});
}

void MpvPlayer::renderContextAttached()
{
    setVideoTrack(true);
}

void MpvPlayer::renderContextDetached()
{
    setVideoTrack(false);
}

void MpvPlayer::setVideoTrack(bool on)
{
    // Only a vo=libmpv player switches tracks, and a repeated call with the same value does
    // nothing.
    if (!m_mpv || !m_needsRenderContext || m_videoTrack == on)
        return;
    m_videoTrack = on;
    mpv_set_property_string(m_mpv, "vid", on ? "auto" : "no");
    if (m_mediaFile.isEmpty())
        return;
    // The track choice is made when a file opens: open it again where it stood.
    const bool wasPlaying = m_state == QLatin1String("Playing");
    loadMedia(m_mediaFile, currentPosition());
    if (wasPlaying)
        play();
}

// Returns 0 when nothing is loaded or libmpv has no time-pos yet.
double MpvPlayer::currentPosition() const
{
    double seconds = 0.0;
    if (!m_mpv || !m_loaded || mpv_get_property(m_mpv, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        return 0.0;
    return std::isfinite(seconds) ? seconds : 0.0;
}

// Negative times clamp to 0, and the value goes as three decimals, so 12.34567 seeks to "12.346"
// exactly.
void MpvPlayer::setCurrentPosition(double seconds)
{
    if (!m_loaded || !std::isfinite(seconds))
        return;
    if (seconds < 0)
        seconds = 0;
    command({"seek", QByteArray::number(seconds, 'f', 3), "absolute+exact"});
}

double MpvPlayer::duration() const
{
    return m_loaded ? m_duration : 0.0;
}

qint32 MpvPlayer::GetPosition() const
{
    return toMs(currentPosition());
}

// For example, 1500 ms becomes 1.5 seconds.
void MpvPlayer::SetPosition(qint32 ms)
{
    setCurrentPosition(ms / 1000.0);
}

qint32 MpvPlayer::GetLength() const
{
    return toMs(duration());
}

void MpvPlayer::play()
{
    if (!m_mpv || m_mediaFile.isEmpty())
        return;
    // After the end, playing starts again from the beginning. The seek only happens if a file is
    // loaded.
    if (m_eof)
        setCurrentPosition(0);
    // Play works while a file is still loading: the pause flag is cleared now and takes effect
    // once it loads.
    m_stopped = false;
    m_paused = false;
    int no = 0;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &no);
    updateState();
}

void MpvPlayer::pause()
{
    if (!m_mpv || !m_loaded)
        return;
    int yes = 1;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &yes);
    m_paused = true;
    updateState();
}

// Stop is a pause plus a seek to 0, with m_stopped set so that the state reads "Stopped" rather
// than "Paused".
void MpvPlayer::stop()
{
    if (!m_mpv || !m_loaded)
        return;
    int yes = 1;
    mpv_set_property(m_mpv, "pause", MPV_FORMAT_FLAG, &yes);
    m_paused = true;
    m_stopped = true;
    setCurrentPosition(0);
    updateState();
}

// Polls with a timeout of 0, so the loop never blocks. It takes every queued event and then
// derives the state once.
void MpvPlayer::drainEvents()
{
    if (!m_mpv)
        return;
    for (;;) {
        mpv_event* event = mpv_wait_event(m_mpv, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            auto* prop = static_cast<mpv_event_property*>(event->data);
            const QByteArray name(prop->name);
            if (name == "pause" && prop->format == MPV_FORMAT_FLAG)
                m_paused = *static_cast<int*>(prop->data) != 0;
            else if (name == "eof-reached" && prop->format == MPV_FORMAT_FLAG)
                m_eof = *static_cast<int*>(prop->data) != 0;
            else if (name == "duration") {
                // A duration that is unavailable reads as 0.
                m_duration = prop->format == MPV_FORMAT_DOUBLE ? *static_cast<double*>(prop->data) : 0.0;
                emit lengthChanged();
            }
            break;
        }
        case MPV_EVENT_START_FILE:
            // Matched against m_loadsIssued to tell stale end events from current ones.
            ++m_startsSeen;
            break;
        case MPV_EVENT_FILE_LOADED:
            m_loaded = true;
            m_eof = false;
            // Applies the start position that loadMedia() stored.
            if (m_resumeAt > 0)
                setCurrentPosition(m_resumeAt);
            m_resumeAt = -1.0;
            break;
        case MPV_EVENT_END_FILE: {
            auto* end = static_cast<mpv_event_end_file*>(event->data);
            // For example, two quick loads make m_loadsIssued 2. The first file's end arrives when
            // m_startsSeen is still 1 and is skipped.
            if (m_startsSeen < m_loadsIssued)
                break; // a file that a newer one replaced
            // A failed file is dropped and reported under the address it was opened with.
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                m_loaded = false;
                const QString address = m_address;
                m_mediaFile.clear();
                emit mediaChanged();
                emit mediaFailed(address, QString::fromUtf8(mpv_error_string(end->error)));
            } else if (end->reason == MPV_END_FILE_REASON_EOF) {
                m_eof = true;
            }
            break;
        }
        case MPV_EVENT_LOG_MESSAGE: {
            auto* msg = static_cast<mpv_event_log_message*>(event->data);
            qCDebug(lcMpv) << msg->prefix << QByteArray(msg->text).trimmed();
            break;
        }
        default:
            break;
        }
    }
    updateState();
}

// Stopped takes precedence over paused, and an unloaded file or one at its end counts as stopped.
void MpvPlayer::updateState()
{
    if (!m_loaded && m_mediaFile.isEmpty() && m_state.isEmpty())
        return; // nothing has been played yet: nothing to report
    QString state;
    if (!m_loaded || m_stopped || m_eof)
        state = QStringLiteral("Stopped");
    else if (m_paused)
        state = QStringLiteral("Paused");
    else
        state = QStringLiteral("Playing");
    if (state == m_state)
        return;
    m_state = state;
    // Paused, libmpv still counts on the sound the output had already taken, a few milliseconds
    // after the pause took effect, and says nothing about it: watch the position until it rests.
    if (state == QLatin1String("Paused")) {
        m_restTicks = 0;
        m_restSeconds = currentPosition();
        m_restTimer.start();
    } else {
        m_restTimer.stop();
    }
    emit stateFieldChanged();
}

// Emits only when the position moved. It stops after kRestTicks ticks whether or not the position
// has settled.
void MpvPlayer::watchRest()
{
    const double seconds = currentPosition();
    if (seconds != m_restSeconds) {
        m_restSeconds = seconds;
        emit restingPositionChanged();
    }
    if (++m_restTicks >= kRestTicks)
        m_restTimer.stop();
}

} // namespace kalvio
