#pragma once

#include <QByteArray>

// Opens `bytes` as a project file the way the Open command does (reset, then the XML reader,
// which hands anything that is not XML to the binary reader) and walks every view of the result.
void fuzzOpenProject(const QByteArray& bytes);
// Feeds the binary primitives directly.
void fuzzBinaryPrimitives(const QByteArray& bytes);
