#pragma once

#include <QObject>
#include <QString>

namespace kalvio {

// The player host: what the player bridge asks of the thing that really plays media. It offers
// the members of both player kinds, each in its kind's units: the Windows Media members work in
// seconds (floating point), the Real Media members in whole milliseconds. The host mirrors its
// play state in a state field that reads "Playing", "Paused" or "Stopped" and announces every
// change of it. Calls made with no media loaded do nothing and reads give 0.
class PlayerPage : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Shows the page of a player kind (Windows Media when true). The media loaded so far is
    // dropped, the state field keeps its value.
    virtual void loadPage(bool windowsMedia) = 0;
    // The state field; "" when the page has none or nothing was reported yet.
    virtual QString stateField() const = 0;

    // Windows Media members (seconds).
    virtual void setURL(const QString& address) = 0;
    virtual double currentPosition() const = 0;
    virtual void setCurrentPosition(double seconds) = 0;
    virtual double duration() const = 0;
    virtual void stop() = 0;

    // Real Media members (milliseconds).
    virtual void SetSource(const QString& address) = 0;
    virtual qint32 GetPosition() const = 0;
    virtual void SetPosition(qint32 ms) = 0;
    virtual qint32 GetLength() const = 0;
    virtual void DoStop() = 0;

signals:
    // The state field changed (the page's "onpropertychange").
    void stateFieldChanged();
    // The host could not play a media address; reason is the player's own wording.
    void mediaFailed(const QString& address, const QString& reason);
    // The length of the loaded media changed: it is known only some time after the media was
    // handed over, and is 0 again when the media goes.
    void lengthChanged();
    // The paused player's position moved on by itself: after a pause it comes to rest a few
    // milliseconds on, once the sound already handed to the output is counted.
    void restingPositionChanged();
};

} // namespace kalvio
