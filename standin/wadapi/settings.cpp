/*
 * Turns environment variables into a complete set of settings, replacing each unusable name or
 * number by its fallback with a warning. Variables are read through the lookup passed in, so the
 * parsing does not depend on the real environment. Names go through one conversion and check,
 * numbers through one strict parser, and the range checks follow where each number is used.
 */
#include "settings.h"

#include "codepage.h"

#include <charconv>
#include <cstdlib>

namespace wadapi {
namespace {

constexpr std::string_view defaultHost = "Truffle";
constexpr std::string_view fallbackPlayer = "Player";
// More busy attempts than this would only look like a hang.
constexpr int mostBusyAttempts = 1000;

std::string_view trimSpaces(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// An avatar name as the room writes it, or nothing when the card could not read it back: the
// card cuts a speaker at the first ":" and trims spaces, and a line ends at a control character.
std::optional<std::string> avatarName(std::string_view value)
{
    // Text that cannot be converted keeps its bytes as they stand, so a name already in
    // Windows-1252 with a byte such as 0xE9 gets through.
    std::string name = windows1252FromUtf8(value).value_or(std::string(value));
    name = std::string(trimSpaces(name));
    if (name.empty())
        return std::nullopt;
    for (const char c : name) {
        // Where char is signed, 0xE9 would be negative and count as a control character without
        // this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (c == ':' || byte < 0x20 || byte == 0x7F)
            return std::nullopt;
    }
    return name;
}

template <typename Number> std::optional<Number> wholeNumber(std::string_view text)
{
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12" passes, while "12x", " 12", "+12" and an empty text
    // give nothing, as does a number too large for the type.
    if (error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

std::string readName(const Lookup& lookup, std::string_view variable, std::string_view fallback,
                     std::ostream& warnings)
{
    // An unset variable takes the fallback silently; one set to nothing or only spaces fails the
    // name check and is warned about.
    const auto value = lookup(variable);
    if (!value)
        return std::string(fallback);
    if (auto name = avatarName(*value))
        return *name;
    warnings << "wadapi: " << variable << " must be a name without \":\" or control characters;"
             << " using \"" << fallback << "\"\n";
    return std::string(fallback);
}

} // namespace

Settings readSettings(const Lookup& lookup, std::string_view loginName, std::ostream& warnings)
{
    Settings settings;
    if (const auto value = lookup("WADAPI_SEED")) {
        settings.seed = wholeNumber<std::uint32_t>(*value);
        if (!settings.seed)
            warnings << "wadapi: WADAPI_SEED must be a whole number from 0 to 4294967295;"
                     << " using a random seed\n";
    }

    // The login name must pass the same check as a typed name, since readName returns its fallback
    // unchecked. If it fails, the fixed player name steps in without a warning.
    const auto login = avatarName(loginName);
    settings.player =
        readName(lookup, "WADAPI_PLAYER", login ? *login : std::string(fallbackPlayer), warnings);
    settings.host = readName(lookup, "WADAPI_HOST", defaultHost, warnings);

    if (const auto value = lookup("WADAPI_BUSY")) {
        const auto busy = wholeNumber<int>(*value);
        if (busy && *busy >= 0 && *busy <= mostBusyAttempts)
            settings.busyAttempts = *busy;
        else
            warnings << "wadapi: WADAPI_BUSY must be a whole number from 0 to " << mostBusyAttempts
                     << "; using 0\n";
    }

    if (const auto value = lookup("WADAPI_CHATTER")) {
        const auto chatter = wholeNumber<int>(*value);
        if (chatter && *chatter >= 0 && *chatter <= 100)
            settings.chatterPercent = *chatter;
        else
            warnings << "wadapi: WADAPI_CHATTER must be a whole number from 0 to 100; using "
                     << settings.chatterPercent << "\n";
    }

    settings.replayPath = lookup("WADAPI_REPLAY").value_or("");
    settings.replaySendsPath = lookup("WADAPI_REPLAY_SENDS").value_or("");
    // A replay of "chat.txt" records its sends in "chat.txt.sends" unless another path is set.
    if (!settings.replayPath.empty() && settings.replaySendsPath.empty())
        settings.replaySendsPath = settings.replayPath + ".sends";
    return settings;
}

Lookup processEnvironment()
{
    return [](std::string_view name) -> std::optional<std::string> {
        // A string_view need not end in a zero byte, which getenv requires, hence the temporary
        // string.
        if (const char* value = std::getenv(std::string(name).c_str()))
            return std::string(value);
        return std::nullopt;
    };
}

std::string currentLoginName()
{
    // The first variable that is set and not empty wins, so an empty USER still lets LOGNAME be
    // tried.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        if (const char* name = std::getenv(variable); name && *name)
            return name;
    }
    return {};
}

} // namespace wadapi
