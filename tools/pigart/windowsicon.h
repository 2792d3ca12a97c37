#pragma once

#include <QByteArray>

#include <array>

// The Windows program's icon file: the drawing's icon at each size that Windows asks an icon
// for, in one .ico. The tool writes it into win32/resources/, where the program's resources take
// it in.
namespace hgs {

// The sizes that Windows shows an icon at: the taskbar, the title bar, the Start menu and the
// Explorer's views, from 96 to 192 DPI.
inline constexpr std::array<int, 7> kWindowsIconSizes = {16, 24, 32, 48, 64, 128, 256};

// The .ico file: one 32-bit image with its alpha for each size, the 256-pixel one PNG-compressed
// (which Windows reads since Vista), the others as bitmaps with their mask, which every reader
// of icons takes.
QByteArray windowsIconFile();

} // namespace hgs
