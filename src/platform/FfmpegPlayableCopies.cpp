/*
 * Adapts PlayableMediaCopies to the PlayableCopyMaker interface. request() runs a cache lookup and
 * maps its state one to one onto the request's state, attaching a copy task only when the copy is
 * still Needed. playableFile() passes straight through to the cache.
 */
#include "platform/FfmpegPlayableCopies.h"

namespace kalvio {

FfmpegPlayableCopies::FfmpegPlayableCopies(QString cacheFolder, MediaTools tools)
    : m_copies(std::move(cacheFolder), std::move(tools))
{
}

PlayableCopyMaker::Request FfmpegPlayableCopies::request(const QString& mediaFile)
{
    using State = PlayableMediaCopies::Lookup::State;
    const PlayableMediaCopies::Lookup lookup = m_copies.lookup(mediaFile);
    Request r;
    r.copyPath = lookup.copyPath;
    r.message = lookup.message;
    switch (lookup.state) {
    case State::NotNeeded: r.state = Request::State::NotNeeded; break;
    case State::Ready: r.state = Request::State::Ready; break;
    case State::Failed: r.state = Request::State::Failed; break;
    case State::Needed:
        r.state = Request::State::Needed;
        r.task = m_copies.copyTask(lookup);
        break;
    }
    return r;
}

QString FfmpegPlayableCopies::playableFile(const QString& mediaFile) const
{
    return m_copies.playableFile(mediaFile);
}

} // namespace kalvio
