#pragma once

#include <QString>

class QAbstractButton;
class QWidget;

namespace kalvio {

class MainActions;
class Project;

// Gives a control the name the rest of the program knows it by (the names of ControlNames.h).
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A click on the button runs the command of the command table.
void runsCommand(QAbstractButton* button, MainActions& actions, const QString& command);

// Each function fills one page of the tab control SSTab1 (the template tab is TemplateTabPage)
// with its controls, named as the rest of the program knows them. The pages use no layouts: the
// window's layout function places every control by name, so a real widget takes a placeholder's
// place by taking its name. Buttons that run a command of the window run it through `actions`.
void BuildSynchronizePage(QWidget* page, Project& project, MainActions& actions);
void BuildPropertyPage(QWidget* page, Project& project, MainActions& actions);
void BuildPreviewPage(QWidget* page);
void BuildPublishPage(QWidget* page, Project& project, MainActions& actions);

} // namespace kalvio
