#pragma once

#include "resources/DeckValue.h"

#include <QJsonObject>

namespace kalvio {

// The deck value as JSON, for the conversion cache. Slide files are kept by file name only (the
// folder changes with every conversion).
QJsonObject deckToJson(const Deck& deck);

// Reads a deck written by deckToJson; false when the object is not one (missing or mistyped
// members). Each slide's `file` receives the stored file name.
bool deckFromJson(const QJsonObject& object, Deck& deck);

} // namespace kalvio
