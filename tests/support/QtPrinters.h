#pragma once

// How GoogleTest prints Qt's text types in failure messages: as quoted text, not as byte dumps.
// The test build includes this header ahead of every test source, so each comparison of
// QString, QStringList or QByteArray in any test prints both sides readably.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <ostream>

QT_BEGIN_NAMESPACE
// UTF-8 in double quotes; line breaks, tabs, quotes, control and invisible characters (no-break
// space, line separator, byte order mark ...) are written as escapes so that they can be told apart.
void PrintTo(QStringView text, std::ostream* os);
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(QChar c, std::ostream* os);
// Bytes in double quotes: printable ASCII as it is, other bytes as \xNN.
void PrintTo(const QByteArray& bytes, std::ostream* os);
void PrintTo(const QUrl& url, std::ostream* os);
QT_END_NAMESPACE
