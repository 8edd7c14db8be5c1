#pragma once

#include <QString>
#include <memory>

namespace kalvio {

class Task;

// Where the preview finds browser-playable copies of media that browsers cannot play, and the
// long work that makes one. The copies live in a cache; making one is a Task.
class PlayableCopyMaker {
public:
    virtual ~PlayableCopyMaker() = default;

    struct Request {
        enum class State {
            NotNeeded, // browsers play the file as it is (or it is no media file)
            Ready,     // the copy is at `copyPath`
            Needed,    // run `task` to make `copyPath`
            Failed,    // the copy could not be made before; `message` was reported then
        };
        State state = State::NotNeeded;
        QString copyPath;
        QString message;
        std::shared_ptr<Task> task; // Needed only
    };

    // What it takes to play `mediaFile` in a browser. Cannot fail: a file that cannot be read is
    // judged by its name.
    virtual Request request(const QString& mediaFile) = 0;
    // The copy to play for the file: "" when it plays as it is or no copy is there (yet).
    virtual QString playableFile(const QString& mediaFile) const = 0;
};

} // namespace kalvio
