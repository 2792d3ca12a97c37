#pragma once
// Where the card's files lie on Windows.

#include <string>

namespace hgs {

// The folder of the card's program file, without a closing backslash.
std::wstring programFolder();
// The player's settings file: %APPDATA%\hgs-player\hgs-player.ini, in the player's roaming
// application data; empty where the system names no such folder.
std::u16string settingsFilePath();

} // namespace hgs
