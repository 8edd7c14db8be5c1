#pragma once

#include "generate/GenerationContext.h"

#include <QByteArray>
#include <QString>

namespace kalvio {

// Replaces the file by the text as UTF-16 little-endian with byte order mark. A write-protected
// target shows the "Write File" warning and is left as it was; any other failure is noted in the
// context and passed over. True when the file was written.
bool WriteUnicodeFile(GenerationContext& context, const QString& path, const QString& text);

// Stores a generated script in the encoding the run calls for: in Preview with a page style other
// than "HTML-Frame" the text (already carrying string-level escapes) goes through WriteUnicodeFile;
// otherwise the text (carrying markers) is written as UTF-8 without byte order mark, with the
// marker escapes, and the scratch document work root + "/tempdata/foo.xml" is left beside it.
// A write-protected foo.xml shows its warning and stops (the target is not written); a
// write-protected target shows its warning and is left as it was. Other failures are noted and
// passed over. True when the target was written.
bool WriteScriptFile(GenerationContext& context, const QString& path, const QString& text);

// Writes the text as UTF-8 without byte order mark, with the marker escapes and XML entity forms,
// leaving the scratch document work root + "/tempdata/foo1.xml". Failures as WriteScriptFile.
// Returns the bytes that were meant for the file (also when it could not be written).
QByteArray WriteUtf8File(GenerationContext& context, const QString& path, const QString& text);

} // namespace kalvio
