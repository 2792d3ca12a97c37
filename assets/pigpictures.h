#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace hgs {

inline constexpr int kPigPictureCount = 7;

// Picture `index` of the pig picture store, 58 x 58 RGB888 on white; a null image outside 0..6.
QImage pigPicture(int index);

// A short description of the pose in picture `index` for screen readers; empty outside 0..6.
QString pigPoseName(int index);

// The program's icon, at each size that it is drawn at.
QIcon programIcon();

} // namespace hgs
