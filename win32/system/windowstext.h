#pragma once
// The system's wide texts as the card's, and the system's words for an error.

#include <string>
#include <string_view>
#include <windows.h>

namespace hgs::win32 {

// The same UTF-16 text: on Windows a wchar_t is a char16_t.
std::u16string toU16(std::wstring_view text);
std::wstring toWide(std::u16string_view text);
// UTF-16 from UTF-8.
std::u16string fromUtf8(std::string_view text);
// The system's message for `error`, without its closing full stop; "error N" where it has none.
std::u16string errorText(DWORD error);

} // namespace hgs::win32
