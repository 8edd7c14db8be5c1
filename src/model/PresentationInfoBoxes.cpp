/*
 * Stores the presentation-information record and reports changes to it. Each setter copies the
 * record, replaces one field and passes the copy to setValues. setValues stores the copy and emits
 * changed() only when it differs from the current record.
 */
#include "model/PresentationInfoBoxes.h"

namespace kalvio {

void PresentationInfoBoxes::setValues(const udtPresenterInfo& values)
{
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

void PresentationInfoBoxes::setTitle(const QString& text)
{
    auto v = m_values;
    v.strTitle = text;
    setValues(v);
}

void PresentationInfoBoxes::setPresenter(const QString& text)
{
    auto v = m_values;
    v.strPresenter = text;
    setValues(v);
}

void PresentationInfoBoxes::setLogoPath(const QString& text)
{
    auto v = m_values;
    v.strLogoPath = text;
    setValues(v);
}

void PresentationInfoBoxes::setIntro(const QString& text)
{
    auto v = m_values;
    v.strIntro = text;
    setValues(v);
}

void PresentationInfoBoxes::setCaptionsPath(const QString& text)
{
    auto v = m_values;
    v.strCaptionsPath = text;
    setValues(v);
}

void PresentationInfoBoxes::typeInto(QString udtPresenterInfo::*field, const QString& text)
{
    // Typing that leaves the text unchanged emits neither signal. Otherwise edited() follows
    // changed(), once the new value is already stored.
    if (m_values.*field == text)
        return;
    auto v = m_values;
    v.*field = text;
    setValues(v);
    emit edited();
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_PresentationInfoBoxes.cpp"
