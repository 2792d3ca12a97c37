#pragma once
// Owners of the few GDI objects and texts that the card's windows keep.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <windows.h>

namespace hgs::win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

// The card's texts are UTF-16, as Windows' wide texts are.
inline std::wstring wide(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

inline std::u16string utf16(std::wstring_view text)
{
    return {text.begin(), text.end()};
}

} // namespace hgs::win32
