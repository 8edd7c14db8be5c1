#pragma once

#include "publish/FtpSession.h"

#include <QByteArray>
#include <QList>
#include <optional>

namespace kalvio {

// Entries of an MLSD reply ("type=dir;modify=...; name"), in the server's order. The folder
// itself and its parent (cdir, pdir) are left out.
QList<FtpEntry> parseMlsdListing(const QByteArray& listing);

// Entries of a LIST reply in either the Unix form ("drwxr-xr-x 2 owner group 4096 Jan 15 10:30
// name") or the Windows/IIS form ("01-15-24  10:30AM  <DIR>  name"), line by line in the server's
// order. Lines of neither form ("total 12") and the entries "." and ".." are left out.
QList<FtpEntry> parseListListing(const QByteArray& listing);
std::optional<FtpEntry> parseListLine(const QString& line);

// True when the name matches the pattern, where "*" stands for any run of characters and "?"
// for any one character. Letter case counts.
bool ftpNameMatches(const QString& name, const QString& pattern);

} // namespace kalvio
