/*
 * Builds the window's preview from one Setup. Members are built in declaration order, so copies,
 * duration and copyRunner exist before the controller receives their addresses. The tab is then
 * built on the window and the controller.
 */
#include "app/PreviewParts.h"

#include "platform/FfmpegTranscoder.h"
#include "ui/BackgroundTaskIndicator.h"
#include "ui/MainWindow.h"

#include <QStatusBar>

namespace kalvio {

namespace {

PreviewController::Parts controllerParts(const PreviewParts::Setup& s, PlayableCopyMaker* copies,
                                         const MediaDurationSource* duration, TaskRunner* copyRunner)
{
    PreviewController::Parts p;
    p.project = s.project;
    p.settings = s.settings;
    p.prompter = s.prompter;
    p.duration = duration;
    // This reads the length from a given file itself, apart from the player-based duration above.
    p.probeDuration = [](const QString& file) { return ProbedMediaDuration(file).GetMediaDuration(); };
    p.programDir = s.programDir;
    p.copies = copies;
    // With makeCopies false the controller gets no runner, although the copy maker is still passed
    // to it.
    p.tasks = s.makeCopies ? copyRunner : nullptr;
    return p;
}

} // namespace

PreviewParts::PreviewParts(const Setup& setup)
    : copies(setup.cacheFolder)
    , duration(*setup.player)
    , controller(controllerParts(setup, &copies, &duration, &copyRunner))
    , tab(*setup.window, controller)
{
    // The indicator is added only when copies are made and a window exists. It is parented to the
    // window, which owns it.
    if (setup.makeCopies && setup.window)
        setup.window->statusBar()->addPermanentWidget(new BackgroundTaskIndicator(copyRunner, setup.window));
}

PreviewParts::~PreviewParts() = default;

} // namespace kalvio
