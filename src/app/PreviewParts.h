#pragma once

#include "generate/MediaDuration.h"
#include "generate/PreviewController.h"
#include "platform/FfmpegPlayableCopies.h"
#include "ui/PreviewTab.h"
#include "util/Task.h"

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
// media (ffmpeg, the user's cache folder) made on a runner of their own, so that the author works
// on while a long copy is made (its progress shows in the status bar), the preview controller on
// the player's media length, and the tab that shows it.
class PreviewParts {
public:
    struct Setup {
        Project* project = nullptr;
        SettingsStore* settings = nullptr;
        Prompter* prompter = nullptr;
        const MediaPlayer* player = nullptr;
        QString programDir;
        bool makeCopies = true;             // false: no copies are made
        MainWindow* window = nullptr;
        QString cacheFolder = DefaultPlayableCacheFolder();
    };

    explicit PreviewParts(const Setup& setup);
    ~PreviewParts();

    FfmpegPlayableCopies copies;
    PlayerMediaDuration duration;
    // Ends after the controller, whose copy it may still be running.
    TaskRunner copyRunner;
    PreviewController controller;
    PreviewTab tab;
};

} // namespace kalvio
