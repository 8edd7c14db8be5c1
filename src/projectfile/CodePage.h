#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// Decodes text of a single-byte or multi-byte code page with the system's iconv. Bytes the code
// page does not define are skipped; an unknown code page falls back to windows-1252, then Latin-1.
QString decodeCodePage(const QByteArray& bytes, const QString& codePage);

// The bytes the XML parser is given for a project file: a document that declares no encoding, has
// no byte order mark and is not valid UTF-8 was written in a code page (windows-1252 unless the
// setting "ProjectCodePage" names another) and is converted from it to UTF-8; anything else,
// including bytes that cannot be a document, as it is.
QByteArray projectDocumentBytes(const QByteArray& bytes, const QString& codePage);

} // namespace kalvio
