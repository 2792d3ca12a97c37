/*
 * Defines the logging category and sets a message pattern that holds process-wide.
 */
#include "linklog.h"

namespace hgs {

Q_LOGGING_CATEGORY(lcLink, "hgs.link")

void useCardMessagePattern()
{
    qSetMessagePattern(QStringLiteral("%{message}"));
}

} // namespace hgs
