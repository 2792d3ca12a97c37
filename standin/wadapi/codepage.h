#pragma once
// The chat's texts are Windows-1252; settings typed in a terminal are usually UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace wadapi {

// The Windows-1252 bytes of a UTF-8 text, or nothing when the text is not valid UTF-8 or holds a
// character that Windows-1252 cannot.
std::optional<std::string> windows1252FromUtf8(std::string_view utf8);

} // namespace wadapi
