#pragma once
// The card's places and sizes on a screen of a given DPI, and the choices that follow from them:
// the font size that fits every caption, where a box stands over the card, which lines of a
// message are commands. Plain arithmetic, apart from the window, so that it is tested alone.

#include "cardlayout.h"

#include <functional>
#include <string_view>
#include <vector>

namespace hgs::win32 {

// The DPI at which one device pixel is one logical pixel of the layout (15 twips).
inline constexpr int kStandardDpi = 96;

// `twips` as device pixels at `dpi`, to the nearest pixel (half a pixel up); at 96 DPI the
// layout's own pixels (pixelsFromTwips).
constexpr int devicePixels(int twips, int dpi)
{
    return (twips * dpi + 720) / 1440;
}

// `pixels` of 1/96 inch as device pixels at `dpi`, to the nearest pixel, and never less than one
// where `pixels` is one or more: a rule stays visible at any scale.
constexpr int scaledPixels(int pixels, int dpi)
{
    const int scaled = (pixels * dpi + kStandardDpi / 2) / kStandardDpi;
    return pixels > 0 && scaled < 1 ? 1 : scaled;
}

// A box in device pixels.
struct DeviceRect {
    int left;
    int top;
    int width;
    int height;

    int right() const { return left + width; }
    int bottom() const { return top + height; }
    bool operator==(const DeviceRect&) const = default;
};

// A box of the layout at `dpi`. Its edges are converted, not its size, so that boxes that meet
// in twips meet on the screen at every scale, as the frames and the pictures inside them do.
constexpr DeviceRect deviceRect(const TwipsRect& place, int dpi)
{
    const int left = devicePixels(place.left, dpi);
    const int top = devicePixels(place.top, dpi);
    return {left, top, devicePixels(place.left + place.width, dpi) - left,
            devicePixels(place.top + place.height, dpi) - top};
}

// The part of `rect` inside `within`; empty (0 x 0 at `rect`'s corner) where they do not meet.
DeviceRect intersected(const DeviceRect& rect, const DeviceRect& within);

// A rule's and a frame's line: one logical pixel.
constexpr int lineThickness(int dpi)
{
    return scaledPixels(1, dpi);
}

// Below this a caption is no longer easy to read at 96 DPI, as on Linux.
inline constexpr double kSmallestCardPointSize = 7.0;

// The card's font size in points: from `desktop` (the system's message font), taken down to
// half points, to the smallest card size in steps of half a point, the first at which `fits`
// says that every text fits; the smallest card size where none does. A desktop font already
// smaller than that keeps its size, in half points.
double fittingPointSize(double desktop, const std::function<bool(double points)>& fits);

// The font height to ask of the system (a LOGFONT's lfHeight: minus the character height in
// pixels) for `points` at `dpi`.
int fontHeight(double points, int dpi);
// The point size of a font whose characters are `pixels` high at `dpi`.
double pointSize(int pixels, int dpi);

struct DevicePoint {
    int x;
    int y;

    bool operator==(const DevicePoint&) const = default;
};

// Where a window of `width` x `height` has its top-left corner when its centre is on `card`'s
// centre, kept inside `screen` (the work area) where it fits, else at the screen's top-left.
DevicePoint centredOver(const DeviceRect& card, int width, int height, const DeviceRect& screen);

} // namespace hgs::win32
