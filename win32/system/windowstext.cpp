/*
 * Carries text between the system's wchar_t strings, the card's char16_t strings and UTF-8, and
 * puts an error number into words. Results that start as wide text leave through toU16.
 */
#include "windowstext.h"

namespace hgs::win32 {

// toU16 and toWide only reinterpret the units, which needs both types to be equally wide; where
// wchar_t has 32 bits the build stops here.
static_assert(sizeof(wchar_t) == sizeof(char16_t));

std::u16string toU16(std::wstring_view text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.data()), text.size());
}

std::wstring toWide(std::u16string_view text)
{
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

std::u16string fromUtf8(std::string_view text)
{
    // The system's call fails on a length of 0.
    if (text.empty())
        return {};
    // With no buffer this call only counts the units needed; the second fills them.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(size > 0 ? size : 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return toU16(out);
}

std::u16string errorText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    // "Access is denied.\r\n" becomes "Access is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty())
        return u"error " + toU16(std::to_wstring(error));
    return toU16(message);
}

} // namespace hgs::win32
