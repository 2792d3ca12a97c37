/*
 * Defines the logging categories and sets the message pattern for the whole process.
 */
#include "linklog.h"

namespace hgs {

Q_LOGGING_CATEGORY(lcLink, "hgs.link")
Q_LOGGING_CATEGORY(lcProgram, "hgs.program")

void useCardMessagePattern()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
}

} // namespace hgs
