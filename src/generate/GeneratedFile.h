#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// How writing one generated file ended.
struct FileWriteResult {
    enum class Status { Written, AccessDenied, Failed };
    Status status = Status::Written;
    QString reason; // the system's words when not written

    bool written() const { return status == Status::Written; }
    bool accessDenied() const { return status == Status::AccessDenied; }
};

// Replaces the file at `path` by `bytes`: they go to a scratch file in the same folder that is
// then renamed over the target, so the target is always either the old file or the complete new
// one, and the bytes are in the file when this returns. Generated files can always be made
// again, so they are not forced to the disk before the rename.
// Access is denied when the target is write-protected (no write permission for its owner) or the
// system refuses with a permission error; the old file then stays untouched. Any other failure
// (missing folder, full disk) is Failed with its reason; no scratch file is left behind.
FileWriteResult ReplaceFileContents(const QString& path, const QByteArray& bytes);

// True when the target of a write is write-protected: an existing file without write permission
// for its owner (judged by its mode bits, so the answer is the same for every user).
bool IsWriteProtected(const QString& path);

// All bytes of a file, or nothing when it cannot be read.
QByteArray ReadAllBytes(const QString& path);

// Copies `source` over `destination` through a scratch file renamed into place; false (and the
// old destination untouched) when the copy fails or the destination is write-protected.
bool CopyFileReplacing(const QString& source, const QString& destination);

} // namespace kalvio
