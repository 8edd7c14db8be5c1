#pragma once

#include <QStringList>

namespace kalvio {

// What the project readers ask of the template picker. The readers decide which installed
// template the project names; the picker scrolls, redraws and loads the descriptor.
class TemplateSelection {
public:
    virtual ~TemplateSelection() = default;

    // Folder names of the installed templates (index 0 .. count - 1).
    virtual QStringList astrTemplateDirs() const = 0;

    // Called once per opened project after strCurTemplate was set. `foundIndex` is the installed
    // template the project names, or -1 when none: the selection then stays, the picker is
    // redrawn and the descriptor is still read from strCurTemplate when that folder holds one.
    virtual void selectProjectTemplate(int foundIndex) = 0;
};

} // namespace kalvio
