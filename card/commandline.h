#pragma once
// What the card means by its command line, the same on every system: how to reach the chat
// library, whether to keep that in the settings file, and where the card works. Each system says
// which of the options it has and the texts of its --help; an option it does not have is refused
// like any unknown one. Options are read as the card has always read them: `--name value` or
// `--name=value`, short ones run together (`-hv`), `--` before arguments that are no options.

#include "cardsettings.h"

#include <span>
#include <string>
#include <variant>
#include <vector>

namespace hgs {

enum class CardOption {
    Help,        // -h, --help
    HelpAll,     // --help-all, the same help where the system has no options of its own to add
    Version,     // -v, --version
    Bridge,      // --bridge
    Library,     // --library <path>
    Wine,        // --wine <program>
    WinePrefix,  // --wine-prefix <folder>
    Remember,    // --remember
    StateFolder, // --state-folder
};

// The options that a system's card has, in --help's order, and the texts that tell them.
struct CommandLineSystem {
    struct Option {
        CardOption option;
        // Its line in --help, wrapped there to fit.
        std::u16string description;
    };

    // The program's name, as a player calls it.
    std::u16string program;
    std::u16string version;
    // What --help says before the options, as it is (its lines are not wrapped).
    std::u16string about;
    std::vector<Option> options;
};

struct CommandLine {
    // Reach the library through the bridge program.
    bool bridge = false;
    // Only what was given; the settings file fills the rest.
    LinkSettings link;
    // Write the link settings given into the settings file.
    bool remember = false;
    // Work in the card's own state folder instead of the current folder.
    bool stateFolder = false;

    bool operator==(const CommandLine&) const = default;
};

// --help's or --version's text, for standard output; the program then ends with status 0.
struct CommandLineText {
    std::u16string text;

    bool operator==(const CommandLineText&) const = default;
};

// A line the card refuses: the one line for standard error, without its line end; the program
// then ends with status 2.
struct CommandLineRefusal {
    std::u16string line;

    bool operator==(const CommandLineRefusal&) const = default;
};

using CommandLineReading = std::variant<CommandLine, CommandLineText, CommandLineRefusal>;

// What `arguments`, those after the program's own name, ask of the card on `system`.
CommandLineReading readCommandLine(std::span<const std::u16string> arguments,
                                   const CommandLineSystem& system);

// --help's text on `system`.
std::u16string helpText(const CommandLineSystem& system);

} // namespace hgs
