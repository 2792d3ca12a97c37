#pragma once
// The card's lines on standard error, in a logging category of its own so that QT_LOGGING_RULES
// can silence them; each line is a whole sentence that starts with the application title.

#include <QLoggingCategory>

namespace hgs {

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// Writes the card's lines as their text alone, without the category ahead of them.
void useCardMessagePattern();

} // namespace hgs
