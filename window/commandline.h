#pragma once
// The card's command line: how to reach the chat library, whether to keep that in the settings
// file, and where the card works. --help and --version print and end the program; an option it
// does not know, or an argument it takes none of, ends it with one line and a status of 2.

#include "librarychoice.h"

#include <QStringList>

namespace hgs {

struct CommandLine {
    // Only what was given; the settings file fills the rest.
    LinkOptions link;
    // Write the link options given into the settings file.
    bool remember = false;
    // Work in the card's own state folder instead of the current folder.
    bool stateFolder = false;
};

CommandLine readCommandLine(const QStringList& arguments);

} // namespace hgs
