#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// Decodes text of a single-byte or multi-byte code page with the system's iconv. Bytes the code
// page does not define are skipped; an unknown code page falls back to windows-1252, then Latin-1.
QString decodeCodePage(const QByteArray& bytes, const QString& codePage);

} // namespace kalvio
