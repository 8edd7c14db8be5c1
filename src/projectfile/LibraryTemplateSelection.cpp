#include "projectfile/LibraryTemplateSelection.h"

#include "templates/TemplateLibrary.h"

namespace kalvio {

LibraryTemplateSelection::LibraryTemplateSelection(TemplateLibrary& library)
    : m_library(library)
{
}

QStringList LibraryTemplateSelection::astrTemplateDirs() const
{
    return m_library.astrTemplateDirs();
}

void LibraryTemplateSelection::selectProjectTemplate(int foundIndex)
{
    if (foundIndex >= 0 && foundIndex < m_library.intTemplateCount()) {
        m_library.setTemplateIndex(static_cast<qint16>(foundIndex));
        m_library.scrollTo(foundIndex);
    }
    // Found or not: the picker is drawn for its scroll position and the selection described.
    m_library.redraw();
    m_library.showSelectionFrame();
    m_library.SelectTemplate(m_library.intTemplateIndex());
}

} // namespace kalvio
