#pragma once
// Where the card's few lines go, a GUI program having no console of its own: to its standard
// output or error where they lead somewhere (a file, a pipe, the console it was started from),
// else nowhere, or for what the player asked to read, into a box.

#include <string_view>

namespace hgs::win32 {

enum class Stream { Output, Error };

// Writes `text` to `stream` where it leads somewhere; whether it did.
bool writeToConsole(Stream stream, std::u16string_view text);

// Writes `text` to `stream` where it leads somewhere, else shows it in the card's box and
// returns once the player has closed it. A text in columns (`inColumns`) shows in a
// fixed-pitch font there.
void tellPlayer(Stream stream, std::u16string_view text, bool inColumns = false);

} // namespace hgs::win32
