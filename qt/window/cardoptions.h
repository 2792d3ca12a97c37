#pragma once
// The options that the card takes on this system, and the texts of its --help (the man page is
// made from them). What they mean: commandline.h.

#include "commandline.h"

namespace hgs {

CommandLineSystem cardOptions();

} // namespace hgs
