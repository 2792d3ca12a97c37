#pragma once
// What the card says on Windows of its options and of its chat library: the options it has
// (commandline.h), the texts of its --help, and the advice of its boxes in Windows' terms, with
// the program's own path, where the installer or the player put it, in the commands.

#include "commandline.h"

#include <string>
#include <string_view>

namespace hgs::win32 {

// The options of the card of `version` on Windows.
CommandLineSystem cardOptions(std::u16string_view version);

// The card's general advice for a chat link that is down: how to set up the chat client's
// library with the program at `program` and the settings file `settingsFile`.
std::u16string linkAdvice(std::u16string_view program, std::u16string_view settingsFile);

// The once-only notice that the card plays in its built-in room.
std::u16string builtInRoomNotice(std::u16string_view program, std::u16string_view settingsFile);

} // namespace hgs::win32
