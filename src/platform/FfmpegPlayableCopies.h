#pragma once

#include "generate/PlayableCopyMaker.h"
#include "platform/FfmpegTranscoder.h"

namespace kalvio {

// The preview's playable copies, made by ffmpeg into the user's cache folder.
class FfmpegPlayableCopies : public PlayableCopyMaker {
public:
    explicit FfmpegPlayableCopies(QString cacheFolder = DefaultPlayableCacheFolder(), MediaTools tools = {});

    Request request(const QString& mediaFile) override;
    QString playableFile(const QString& mediaFile) const override;

    PlayableMediaCopies& cache() { return m_copies; }

private:
    PlayableMediaCopies m_copies;
};

} // namespace kalvio
