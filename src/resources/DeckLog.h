#pragma once

#include <QLoggingCategory>

// Deck conversion: the conversion, its cache and the office and PDF backends.
Q_DECLARE_LOGGING_CATEGORY(lcDeck)
