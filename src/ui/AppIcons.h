#pragma once

#include <QIcon>
#include <QString>

namespace kalvio {

// Images of the tool bars, the resource tree and the picture buttons: the desktop's icon theme
// where it has the image, else our own bundled picture, so a bare machine looks right too.
namespace AppIcons {

// The icon of a tool-bar key of the main tool bar ("New" ... "Help") or the zoom bar ("ZoomIn",
// "ZoomOut"); a null icon for an unknown key.
QIcon toolbar(const QString& key);
// The image of the resource tree's image list, 1 ("Media") to 7 ("URL").
QIcon treeImage(int number);
// Picture buttons: "delete", "up", "down", "help", "player".
QIcon button(const QString& name);
// The program's own icon.
QIcon application();

} // namespace AppIcons

} // namespace kalvio
