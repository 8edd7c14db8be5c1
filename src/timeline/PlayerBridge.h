#pragma once

#include "timeline/MediaPlayer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAction;

namespace kalvio {

class PlayerPage;
class Project;
class Prompter;

// The program's side of the embedded player: hands it media, reads and sets its position in the
// units of the project's player kind, and records the play states the player page reports.
// Every call into the page is allowed to find nothing there; it then does nothing (reads give 0).
class PlayerBridge : public QObject, public MediaPlayer {
    Q_OBJECT
public:
    // prompter may be null: a file the player cannot play is then only logged.
    PlayerBridge(Project& project, PlayerPage& page, Prompter* prompter, QObject* parent = nullptr);

    // The button "&Next", enabled when the player reports "Playing".
    void setNextAction(QAction* cmdNext) { m_cmdNext = cmdNext; }

    // Loads the page of the project's current player kind.
    void loadPage();

    // MediaPlayer
    void SetMPFile(const QString& fileName) override;
    double GetPlayerPosition() const override;
    void SetPlayerPosition(qint32 ms) override;
    void StopPlayer() override;
    // GetMediaDuration: the Windows Media duration (seconds x 1000), or lngMediaLength for Real.
    qint32 mediaDuration() const override;
    qint32 mediaLength() const override;
    QString strPlayState() const override { return m_strPlayState; }

    // The state report of the page: records the state and switches what depends on it.
    void Some_Procedure();

    bool blnPlayerReady() const { return m_blnPlayerReady; }
    // Real Media: length read from the player each time it reports "Playing"; 0 before.
    qint32 lngMediaLength() const { return m_lngMediaLength; }

    // The media address the page is given for a file.
    static QString mediaAddress(const QString& fileName);

    // The 200 ms timer that moves the playhead while the player plays; the timeline listens to it.
    QTimer ImgIndTimer;

signals:
    // cmdListUp, cmdListDown and cmdListDelete of the slide list: off while playing.
    void slideListButtonsEnabled(bool enabled);
    void playStateChanged(const QString& state);

private:
    void onMediaFailed(const QString& address, const QString& reason);

    Project& m_project;
    PlayerPage& m_page;
    Prompter* m_prompter;
    QPointer<QAction> m_cmdNext;
    bool m_blnPlayerReady = false;
    QString m_strPlayState;
    qint32 m_lngMediaLength = 0;
};

} // namespace kalvio
