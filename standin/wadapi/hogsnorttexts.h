#pragma once
// The texts of Hogsnort that the card looks for and sends, in Windows-1252. Escapes are split
// where a letter behind them would otherwise be read as one more hex digit.

#include <string_view>

namespace wadapi::texts {

using namespace std::string_view_literals;

// Said by the host; the card takes its speaker as the host.
inline constexpr auto announcement = "Register now for \xD7H\xD6GSN\xD6RT\xD7"sv;
// The host's confirmation, followed by the registered player's name.
inline constexpr auto confirmation = "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. "
                                     "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ \xDD\xD4\xD9\xF7"sv;
inline constexpr auto espPrefix = "ESP from "sv;
// Leads the four fields of a roll report, which follow it at steps of six characters.
inline constexpr auto rollMarker = "h\xF5g\x9A\xF1\xF5rt\xF8PIG1\xF8"sv;

// What the player sends to the host.
inline constexpr auto rollCommand = "\x8CROLLthepigs\x9C"sv;
inline constexpr auto passCommand = "\x8CHOGsnort\x9C"sv;
inline constexpr auto registerCommand = "\xAE"
                                        "egister\xB5 plz\xAF"sv;

} // namespace wadapi::texts
