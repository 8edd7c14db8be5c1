#pragma once

#include <QString>

namespace kalvio {

// `kalvio sample DIR`: writes the sample presentation into DIR (made when missing): its material
// into DIR/"Sample material" (a video, a deck, a picture) and the project DIR/"Sample.nct", built
// through the same route as `kalvio make`, so it is exactly what an author's imports give. An
// author's files are never replaced: a folder that already holds the project or its material is
// refused. Any failure prints one message on standard error, leaves nothing of the sample behind
// and returns 1; on success the project's path is printed and 0 returned.
int runSampleCommand(const QString& dir, const QString& programDir);

// The names the sample takes inside its folder.
QString SampleProjectName();
QString SampleMaterialFolderName();

} // namespace kalvio
