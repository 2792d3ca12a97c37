#pragma once

#include "pigart.h"

#include <QIcon>
#include <QImage>
#include <QString>

#include <array>

namespace hgs {

inline constexpr int kPigPictureCount = 7;

// Picture `index` of the pig picture store, 58 x 58 RGB888 on white; a null image outside 0..6.
QImage pigPicture(int index);

// The seven pictures of the store for a screen of `ratio` device pixels to the pixel: each
// 58 x 58 pixels large on that screen and drawn at its own pixels, with `ratio` (at most 8) as
// its device pixel ratio, so that the pigs are as sharp as the texts beside them. At a ratio of
// 1 (or anything that is no ratio) they are the pictures of pigPicture().
std::array<QImage, kPigPictureCount> pigPictures(qreal ratio);

// The drawing `picture` as an image of `format` (RGB888 for the pictures, ARGB32 for the icon),
// pixel for pixel; a null image for an empty buffer.
QImage toImage(const pigart::PixelBuffer& picture, QImage::Format format);
// Picture `index` of the drawing at `size` x `size` pixels, RGB888, as the pigart tool writes
// it; a null image for any other index or a size below 1.
QImage drawnPigPicture(int index, int size = pigart::kPictureSize);
// The program's icon as drawn at `size` x `size` pixels, ARGB32; a null image for a size below 1.
QImage drawnIcon(int size);

// A short description of the pose in picture `index` for screen readers; empty outside 0..6.
QString pigPoseName(int index);

// The program's icon, at each size that it is drawn at.
QIcon programIcon();

} // namespace hgs
