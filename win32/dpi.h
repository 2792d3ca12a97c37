#pragma once
// The window's DPI and the system's metrics at it, through the per-monitor functions of
// Windows 10 1607 and later where the system has them (found at run time), else at the system's
// DPI, at which an older system scales the card itself.

#include <windows.h>

namespace hgs::win32 {

// The window's DPI, else the system's.
int windowDpi(HWND window);
// The system's DPI, for a window that is not made yet.
int systemDpi();
// The system's fonts and title-bar sizes at `dpi`.
NONCLIENTMETRICSW nonClientMetrics(int dpi);
// GetSystemMetrics at `dpi`.
int systemMetric(int index, int dpi);
// The window rectangle of a window of `style` whose client area is `client`, at `dpi`.
RECT windowRectFor(const RECT& client, DWORD style, DWORD exStyle, int dpi);

} // namespace hgs::win32
