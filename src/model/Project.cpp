#include "model/Project.h"

#include "util/FileHelpers.h"

namespace kalvio {

Project::Project(QObject* parent)
    : QObject(parent)
{
    resourceTree.BuildResourceTree();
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
