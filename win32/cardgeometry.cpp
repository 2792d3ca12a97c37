/*
 * Works out whole-pixel boxes, font sizes and a window's corner from plain numbers, with no state
 * between calls. For a font, the desktop size is rounded down to a half point and tried against
 * the caller's test, step by step; pointSize and fontHeight convert between points and pixels.
 */
#include "cardgeometry.h"

#include "chatlibrary.h"

#include <algorithm>
#include <cmath>

namespace hgs::win32 {

namespace {

constexpr double kSizeStep = 0.5;
// Point sizes read back from pixels land a hair off their half point.
constexpr double kRoundingSlack = 1e-6;

// The slack is added before the floor, so 8.9999999 stays 9.0 instead of dropping to 8.5, while
// 8.25 gives 8.0.
double halfPointsBelow(double points)
{
    return std::floor(points / kSizeStep + kRoundingSlack) * kSizeStep;
}

} // namespace

DeviceRect intersected(const DeviceRect& rect, const DeviceRect& within)
{
    const int left = std::max(rect.left, within.left);
    const int top = std::max(rect.top, within.top);
    const int right = std::min(rect.right(), within.right());
    const int bottom = std::min(rect.bottom(), within.bottom());
    if (right <= left || bottom <= top)
        return {rect.left, rect.top, 0, 0};
    return {left, top, right - left, bottom - top};
}

double fittingPointSize(double desktop, const std::function<bool(double points)>& fits)
{
    const double largest = halfPointsBelow(desktop);
    // A desktop size of 6.5 makes both bounds 6.5, so the loop tries just that one.
    const double smallest = std::min(largest, kSmallestCardPointSize);
    for (double size = largest; size >= smallest - kRoundingSlack; size -= kSizeStep) {
        if (fits(size))
            return size;
    }
    return smallest;
}

int fontHeight(double points, int dpi)
{
    return -static_cast<int>(std::lround(points * dpi / 72.0));
}

double pointSize(int pixels, int dpi)
{
    return pixels * 72.0 / dpi;
}

DevicePoint centredOver(const DeviceRect& card, int width, int height, const DeviceRect& screen)
{
    DevicePoint corner{card.left + (card.width - width) / 2, card.top + (card.height - height) / 2};
    // The inner max keeps the upper bound from falling below the lower, which std::clamp does not
    // allow; a window wider than the screen starts at its left edge.
    corner.x = std::clamp(corner.x, screen.left, std::max(screen.left, screen.right() - width));
    corner.y = std::clamp(corner.y, screen.top, std::max(screen.top, screen.bottom() - height));
    return corner;
}

} // namespace hgs::win32
