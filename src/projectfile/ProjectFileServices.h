#pragma once

#include <QString>
#include <functional>

namespace kalvio {

class DeckConverter;
class MediaPlayer;
class ProjectPasswords;
class Prompter;
class RecentProjects;
class TemplateSelection;

// What reading and writing a project file reaches besides the project. Every pointer may be null
// (headless use): that step is then left out.
struct ProjectFileServices {
    Prompter* prompter = nullptr;          // messages to the author
    MediaPlayer* player = nullptr;         // receives the project's media
    DeckConverter* deckConverter = nullptr;
    TemplateSelection* templates = nullptr;
    RecentProjects* recent = nullptr;      // a successful save is added here
    ProjectPasswords* passwords = nullptr; // FTP passwords live here, not in the file
    QString codePage = QStringLiteral("windows-1252"); // text of the older binary layout
    // Left position of a marker for a time. The timeline places markers again by its own
    // geometry; without it the markers are placed for the start-up view.
    std::function<qint32(qint32)> markerLeft;
    // Told the media file of an opened project once the player has it (browser-playable copies
    // are made from here); may be empty.
    std::function<void(const QString&)> mediaOpened;
};

// The x of a time on the timeline as it stands after start-up (no scrolling, no zoom): 20 units
// per second, nearest whole unit.
qint32 startupMarkerLeft(qint32 ms);

} // namespace kalvio
