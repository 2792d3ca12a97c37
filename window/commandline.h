#pragma once
// The card's command line: how to reach the chat library. --help and --version print and end the
// program, as an option it does not know does, with a message.

#include "bridgechoice.h"

#include <QStringList>

namespace hgs {

LinkOptions readCommandLine(const QStringList& arguments);

} // namespace hgs
