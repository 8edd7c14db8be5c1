#pragma once

#include "model/Records.h"

#include <QObject>

namespace kalvio {

// The four presentation-information boxes of the "P&roperty" tab. They are the master copy: the
// record udtPresenterInfo is filled from them just before anything is written.
class PresentationInfoBoxes : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    static QString initialTitle() { return QStringLiteral("Title Here"); }
    static QString initialPresenter() { return QStringLiteral("Presenter Info Here\r\n"); }
    static QString initialIntro() { return QStringLiteral("Introduction Here\r\n"); }

    udtPresenterInfo values() const { return m_values; }
    void setValues(const udtPresenterInfo& values);
    void setTitle(const QString& text);
    void setPresenter(const QString& text);
    void setLogoPath(const QString& text);
    void setIntro(const QString& text);
    void setCaptionsPath(const QString& text);

    // The author typed into the box showing `field`: the text is taken as it stands and, when it
    // differs, edited() follows changed() so the project knows it has unsaved changes.
    void typeInto(QString udtPresenterInfo::*field, const QString& text);

signals:
    // Emitted for every change, whether it came from the author or from code.
    void changed();
    // Emitted only for the author's typing (typeInto), never for values set by code.
    void edited();

private:
    udtPresenterInfo m_values{initialTitle(), initialPresenter(), QString(), initialIntro(), QString()};
};

} // namespace kalvio
