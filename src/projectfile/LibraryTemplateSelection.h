#pragma once

#include "projectfile/TemplateSelection.h"

namespace kalvio {

class TemplateLibrary;

// The template picker's library as the project readers see it: the template a project names is
// selected and scrolled into view, the picker is redrawn and the template described.
class LibraryTemplateSelection : public TemplateSelection {
public:
    explicit LibraryTemplateSelection(TemplateLibrary& library);

    QStringList astrTemplateDirs() const override;
    void selectProjectTemplate(int foundIndex) override;

private:
    TemplateLibrary& m_library;
};

} // namespace kalvio
