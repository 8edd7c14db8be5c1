#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// File names are bytes to the file system. A name that is not valid UTF-8 is held in a QString with
// each stray byte b as the lone surrogate U+DC00 + b, so that it converts back to the very same
// bytes; valid UTF-8 converts as usual.
QByteArray encodeFileName(const QString& path);
QString decodeFileName(const QByteArray& bytes);

// The path as the file system spells it. A path that exists is returned as given. One that does
// not, but holds replacement characters (a name whose stray bytes were lost in decoding, as on a
// command line or in a hand-over from a second copy), has each missing part looked up among its
// folder's entries: the single entry whose decoded name matches is taken. Otherwise (no match, or
// more than one) the path comes back as given.
QString resolveFileName(const QString& path);

// True when something exists at `path` (links followed), named by the file system's bytes.
bool pathExists(const QString& path);

// The path for messages and captions: stray bytes show as the replacement character.
QString displayFileName(const QString& path);

// True when the path holds stray bytes: Qt's file classes and other programs, which take names as
// text, cannot reach it by this name.
bool hasStrayBytes(const QString& path);

// A name by which Qt's file classes, libraries and other programs reach the file at `path`. A
// path without stray bytes is returned as given. For one with stray bytes a symbolic link with a
// text name is made in a scratch folder of this process (removed when the process ends), pointing
// to the file by its bytes; its name keeps the file's name with each stray byte as "_", so the
// extension still tells the file's type. "" when no link can be made.
QString openableFileName(const QString& path);

// True when `path` names a plain file (links followed), by the file system's bytes.
bool isPlainFile(const QString& path);

} // namespace kalvio
