#pragma once

#include "generate/MediaDuration.h"
#include "generate/PreviewController.h"
#include "platform/FfmpegPlayableCopies.h"
#include "ui/PreviewTab.h"

#include <QString>
#include <memory>

namespace kalvio {

class MainWindow;
class MediaPlayer;
class Project;
class Prompter;
class SettingsStore;
class TaskRunner;

// The preview of the main window, built by the composition root: the playable copies of the
// media (ffmpeg, the user's cache folder), the preview controller on the player's media length and
// the application's task runner, and the tab that shows it.
class PreviewParts {
public:
    struct Setup {
        Project* project = nullptr;
        SettingsStore* settings = nullptr;
        Prompter* prompter = nullptr;
        const MediaPlayer* player = nullptr;
        QString programDir;
        TaskRunner* tasks = nullptr;        // null: no copies are made
        MainWindow* window = nullptr;
        QString cacheFolder = DefaultPlayableCacheFolder();
    };

    explicit PreviewParts(const Setup& setup);
    ~PreviewParts();

    FfmpegPlayableCopies copies;
    PlayerMediaDuration duration;
    PreviewController controller;
    PreviewTab tab;
};

} // namespace kalvio
