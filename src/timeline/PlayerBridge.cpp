/*
 * Connects the program to the player page, turning the program's milliseconds into the units of
 * the project's player kind: seconds as floating point for Windows Media, whole milliseconds for
 * Real Media. Every call reads blnWindowsMedia afresh, so a switch of kind takes effect on the
 * next call. The page's state reports arrive in Some_Procedure, which drives the playhead timer,
 * the "&Next" button and the slide-list buttons; playback failures arrive in onMediaFailed.
 */
#include "timeline/PlayerBridge.h"

#include "model/Project.h"
#include "timeline/PlayerPage.h"
#include "timeline/TimelineGeometry.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QAction>
#include <QLoggingCategory>
#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcPlayer, "kalvio.player")

namespace kalvio {

PlayerBridge::PlayerBridge(Project& project, PlayerPage& page, Prompter* prompter, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_page(page)
    , m_prompter(prompter)
{
    ImgIndTimer.setInterval(200);
    ImgIndTimer.setObjectName(QStringLiteral("ImgIndTimer"));
    connect(&m_page, &PlayerPage::stateFieldChanged, this, &PlayerBridge::Some_Procedure);
    connect(&m_page, &PlayerPage::mediaFailed, this, &PlayerBridge::onMediaFailed);
}

void PlayerBridge::loadPage()
{
    m_page.loadPage(m_project.blnWindowsMedia);
}

QString PlayerBridge::mediaAddress(const QString& fileName)
{
    QString path = fileName;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("file://") + path;
}

void PlayerBridge::SetMPFile(const QString& fileName)
{
    const QString address = mediaAddress(fileName);
    if (m_project.blnWindowsMedia)
        m_page.setURL(address);
    else
        m_page.SetSource(address);
}

void PlayerBridge::Some_Procedure()
{
    // Any report marks the player ready, even one whose state is ignored below.
    m_blnPlayerReady = true;
    const QString state = m_page.stateField();
    if (state == QLatin1String("Playing")) {
        ImgIndTimer.start();
        // Real Media's length is cached only here; mediaDuration returns this cached value for
        // Real.
        if (!m_project.blnWindowsMedia)
            m_lngMediaLength = m_page.GetLength();
        if (m_cmdNext)
            m_cmdNext->setEnabled(true);
        emit slideListButtonsEnabled(false);
    } else if (state == QLatin1String("Stopped") || state == QLatin1String("Paused")) {
        ImgIndTimer.stop();
        emit slideListButtonsEnabled(true);
    } else {
        // Any other state, including "", leaves the timer, buttons and recorded state untouched.
        return;
    }
    // The signal fires only on a change, so repeated "Playing" reports emit once.
    if (m_strPlayState != state) {
        m_strPlayState = state;
        emit playStateChanged(state);
    }
}

double PlayerBridge::GetPlayerPosition() const
{
    if (m_project.blnWindowsMedia) {
        const double seconds = m_page.currentPosition();
        // A NaN or infinite reading gives 0; 1.5 s gives 1500.0 ms.
        return std::isfinite(seconds) ? seconds * 1000.0 : 0.0;
    }
    return m_page.GetPosition();
}

void PlayerBridge::SetPlayerPosition(qint32 ms)
{
    if (m_project.blnWindowsMedia)
        m_page.setCurrentPosition(ms / 1000.0);
    else
        m_page.SetPosition(ms);
}

void PlayerBridge::StopPlayer()
{
    if (m_project.blnWindowsMedia)
        m_page.stop();
    else
        m_page.DoStop();
}

qint32 PlayerBridge::mediaDuration() const
{
    if (m_project.blnWindowsMedia)
        return roundToInt32(std::isfinite(m_page.duration()) ? m_page.duration() * 1000.0 : 0.0);
    return m_lngMediaLength;
}

qint32 PlayerBridge::mediaLength() const
{
    // Unlike mediaDuration, this reads the Real length live and turns a negative value into 0.
    if (!m_project.blnWindowsMedia)
        return qMax(0, m_page.GetLength());
    const double seconds = m_page.duration();
    // A duration of 0 or below, or one not finite, gives 0; 2.5 s gives 2500.
    return std::isfinite(seconds) && seconds > 0 ? roundToInt32(seconds * 1000.0) : 0;
}

void PlayerBridge::onMediaFailed(const QString& address, const QString& reason)
{
    QString path = address;
    if (path.startsWith(QLatin1String("file://")))
        path = path.mid(7);
    qCWarning(lcPlayer) << "cannot play" << path << reason;
    if (!m_prompter)
        return;
    // The author must know why nothing plays; the player's own reason is kept for the details.
    m_prompter->message(QStringLiteral("The player cannot play the file \"%1\".\n\n%2")
                            .arg(FileNameOf(path), reason),
                        PromptButtons::Ok, PromptIcon::Critical, m_project.caption());
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_PlayerBridge.cpp"
