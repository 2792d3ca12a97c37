#pragma once
// The card's lines on standard error, in a logging category of its own so that QT_LOGGING_RULES
// can silence them; each line is a whole sentence that starts with the application title.

#include <QLoggingCategory>

namespace hgs {

// The chat link's lines, which start with the application title.
Q_DECLARE_LOGGING_CATEGORY(lcLink)
// The program's own lines (its command line, its display, its folder), which start with the
// program's name.
Q_DECLARE_LOGGING_CATEGORY(lcProgram)

// Writes the card's lines as their text alone, without the category ahead of them.
void useCardMessagePattern();

} // namespace hgs
