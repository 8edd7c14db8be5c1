#include "model/Project.h"

#include "util/FileHelpers.h"

namespace kalvio {

Project::Project(QObject* parent)
    : QObject(parent)
{
    resourceTree.BuildResourceTree();
    // Text the author types into the presentation boxes is an edit like any other.
    connect(&infoBoxes, &PresentationInfoBoxes::edited, this, [this] { setModified(true); });
}

void Project::setModified(bool modified)
{
    if (m_modified == modified)
        return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void Project::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
}

QString Project::captionFor(const QString& projectFile)
{
    QString name = FileNameOf(projectFile);
    // A name read from the file system may carry bytes that are no text (kept as lone
    // surrogates so the file can be found again); they are not shown as such.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            ++i;
        else if (name[i].isSurrogate())
            name[i] = QChar::ReplacementCharacter;
    }
    if (name == untitledFile())
        name = QStringLiteral("Untitled");
    return name + QLatin1Char('-') + applicationTitle();
}

QString Project::nextNodeKey()
{
    ++lngNodeKey;
    return QStringLiteral("Tvw") + QString::number(lngNodeKey);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_Project.cpp"
