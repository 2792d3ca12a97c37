#include "cardfont.h"

#include "cardgeometry.h"
#include "windowstext.h"

namespace hgs::win32 {

namespace {

// The font's size in points as drawn: a LOGFONT may give it as the character height (negative)
// or as the cell height, with the leading inside (positive).
double drawnPointSize(HDC dc, const LOGFONTW& font, int dpi)
{
    if (font.lfHeight < 0)
        return pointSize(-font.lfHeight, dpi);
    constexpr double kSystemDefault = 9.0;
    if (font.lfHeight == 0)
        return kSystemDefault;
    const Font made(CreateFontIndirectW(&font));
    TEXTMETRICW metrics{};
    const HGDIOBJ old = SelectObject(dc, made.get());
    const bool measured = GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, old);
    return measured ? pointSize(metrics.tmHeight - metrics.tmInternalLeading, dpi) : kSystemDefault;
}

} // namespace

bool fitsEveryRoom(HDC dc, HFONT font, std::span<const TextRoom> rooms)
{
    const HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    bool fits = GetTextMetricsW(dc, &metrics) != 0;
    for (const TextRoom& room : rooms) {
        if (!fits)
            break;
        const std::wstring text = toWide(room.text);
        SIZE size{};
        fits = GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size) &&
               size.cx + 1 <= room.width && metrics.tmHeight <= room.height;
    }
    SelectObject(dc, old);
    return fits;
}

Font fittingFont(const LOGFONTW& messageFont, int dpi, std::span<const TextRoom> rooms)
{
    // A memory DC measures in device pixels, as the controls draw.
    const HDC dc = CreateCompatibleDC(nullptr);
    LOGFONTW font = messageFont;
    const double size = fittingPointSize(drawnPointSize(dc, messageFont, dpi), [&](double points) {
        font.lfHeight = fontHeight(points, dpi);
        const Font candidate(CreateFontIndirectW(&font));
        return candidate && fitsEveryRoom(dc, candidate.get(), rooms);
    });
    DeleteDC(dc);
    font.lfHeight = fontHeight(size, dpi);
    return Font(CreateFontIndirectW(&font));
}

} // namespace hgs::win32
