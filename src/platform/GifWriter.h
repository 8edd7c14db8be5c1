#pragma once

#include <QImage>
#include <QString>

namespace kalvio {

// Writes a picture as a GIF file (256 colours chosen for the picture), whole or not at all. Qt
// reads GIF but does not write it. False with the reason when the file could not be written.
bool WriteGif(const QImage& image, const QString& path, QString* why);

} // namespace kalvio
