/*
 * Defines lcDeck; messages of info and above show unless logging rules change this.
 */
#include "resources/DeckLog.h"

Q_LOGGING_CATEGORY(lcDeck, "kalvio.deck", QtInfoMsg)
