#pragma once
// The card's own font. The places and sizes of the controls are fixed in twips, the system's
// message font is not: so the card keeps the message font's face and picks the size itself, as
// on Linux: the largest, in half points, at which every caption fits its room with a pixel to
// spare and one line high.

#include "gdiobjects.h"

#include <span>
#include <string_view>
#include <windows.h>

namespace hgs::win32 {

// A text that the card shows, and the room in device pixels inside its control where the text
// is drawn.
struct TextRoom {
    std::u16string_view text;
    int width;
    int height;
};

// Whether every text, in `font`, fits its room.
bool fitsEveryRoom(HDC dc, HFONT font, std::span<const TextRoom> rooms);

// `messageFont` (the system's, at `dpi`) at the fitting size for `rooms`.
Font fittingFont(const LOGFONTW& messageFont, int dpi, std::span<const TextRoom> rooms);

} // namespace hgs::win32
