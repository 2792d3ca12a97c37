#pragma once
// The stand-in's own settings, taken from the environment when the link opens (README.md).

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace wadapi {

struct Settings {
    std::optional<std::uint32_t> seed; // none: a different room every time
    std::string player;                // Windows-1252, like every name in the room
    std::string host;
    int busyAttempts = 0;    // attempts of each send that report busy before one is conveyed
    int chatterPercent = 25; // fetches in a hundred at which a bystander speaks
    std::string replayPath;  // empty: the built-in room
    std::string replaySendsPath;
};

// Looks a variable up; nothing when it is not set.
using Lookup = std::function<std::optional<std::string>(std::string_view name)>;

// Reads the settings. A value that cannot be used is named on `warnings` and its default taken.
Settings readSettings(const Lookup& lookup, std::string_view loginName, std::ostream& warnings);

Lookup processEnvironment();
// The login name of the user running the process, or empty.
std::string currentLoginName();

} // namespace wadapi
