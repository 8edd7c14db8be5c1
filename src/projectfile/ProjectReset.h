#pragma once

#include <QString>

namespace kalvio {

class Project;
class MediaPlayer;
class SlideView;

// What a reset reaches besides the project: the player, the slide view and the program folder
// whose shares/ pictures they show. Either pointer may be null (headless use).
struct ResetServices {
    MediaPlayer* player = nullptr;
    SlideView* slideView = nullptr;
    QString programDir;
};

// Returns the project to a new, empty, untitled one and empties every view of it. The selected
// template, export format, player choice, node counter, the "Publish to seperate place" box, the
// anonymous boxes and the start time are kept.
void ResetProject(Project& project, const ResetServices& services);

} // namespace kalvio
