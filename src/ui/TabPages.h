#pragma once

#include <QString>

class QWidget;

namespace kalvio {

// Gives a control the name the rest of the program knows it by.
template <typename W>
W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

class MainCommands;
class Project;

// Each function fills one page of the tab control SSTab1 (the template tab is TemplateTabPage) with its controls, named as the rest of
// the program knows them. The pages use no layouts: the window's layout function places every
// control by name, so a real widget takes a placeholder's place by taking its name.
void BuildSynchronizePage(QWidget* page, Project& project, MainCommands& commands);
void BuildPropertyPage(QWidget* page, Project& project, MainCommands& commands);
void BuildPreviewPage(QWidget* page);
void BuildPublishPage(QWidget* page, Project& project, MainCommands& commands);

} // namespace kalvio
