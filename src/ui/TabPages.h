#pragma once

class QWidget;

namespace kalvio {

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
