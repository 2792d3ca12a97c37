#pragma once
// Owners of the few GDI objects that the card's windows keep.

#include <memory>
#include <type_traits>
#include <windows.h>

namespace hgs::win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using Brush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;

} // namespace hgs::win32
