#pragma once
// Why a file could not be loaded as the chat library, told from the file itself: the loader says
// "Bad EXE format" alike for a text, a Linux library and a 64-bit one, and the bridge is the one
// side that sees every path the card may name, Windows paths included.

#include <string>
#include <windows.h>

namespace hgs::bridge {

// One line for a library that LoadLibraryW refused with `loadError`: what the file named is
// when `name` is a path, else (a name the system searched for) the system's own message.
std::string whyNotLoaded(const std::wstring& name, DWORD loadError);

// The system's message for `error`, its inserts filled with `name`, after the error's number.
std::string systemMessage(DWORD error, const std::wstring& name);

// UTF-8 from the system's wide text, for the card and for standard error.
std::string utf8(const std::wstring& text);

} // namespace hgs::bridge
