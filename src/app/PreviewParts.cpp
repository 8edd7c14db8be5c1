#include "app/PreviewParts.h"

#include "platform/FfmpegTranscoder.h"
#include "ui/MainWindow.h"

namespace kalvio {

namespace {

PreviewController::Parts controllerParts(const PreviewParts::Setup& s, PlayableCopyMaker* copies,
                                         const MediaDurationSource* duration)
{
    PreviewController::Parts p;
    p.project = s.project;
    p.settings = s.settings;
    p.prompter = s.prompter;
    p.duration = duration;
    p.probeDuration = [](const QString& file) { return ProbedMediaDuration(file).GetMediaDuration(); };
    p.programDir = s.programDir;
    p.copies = copies;
    p.tasks = s.tasks;
    return p;
}

} // namespace

PreviewParts::PreviewParts(const Setup& setup)
    : copies(setup.cacheFolder)
    , duration(*setup.player)
    , controller(controllerParts(setup, &copies, &duration))
    , tab(*setup.window, controller)
{
}

PreviewParts::~PreviewParts() = default;

} // namespace kalvio
