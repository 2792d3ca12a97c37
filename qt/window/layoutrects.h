/*
 * Converts the layout's rectangles, control names and client area into Qt's types, for the window
 * to place and name its controls.
 */
#pragma once
// The card's layout (cardlayout.h) in Qt's logical pixels.

#include "cardlayout.h"

#include <QRect>
#include <QSize>
#include <QString>

namespace hgs {

inline QRect qtRect(const PixelRect& rect)
{
    // QRect takes width and height here, not the right and bottom edges.
    return {rect.left, rect.top, rect.width, rect.height};
}

inline QRect qtRect(const ControlPlace& where)
{
    return qtRect(where.rect());
}

inline QString objectName(const ControlPlace& where)
{
    return QString::fromUtf16(where.name.data(), qsizetype(where.name.size()));
}

inline QSize clientSize()
{
    return qtRect(kClientArea.toPixels()).size();
}

} // namespace hgs
