#pragma once
// How the desktop knows the card: its window flags, title and icon, and the program's name,
// version and desktop entry.

#include <QString>
#include <Qt>

namespace hgs {

// A fixed window like a dialog box: a title bar with the system menu and the close box, no
// minimise or maximise box. With its fixed size the window manager offers no resize handle; on
// Windows the border is the thin one of a fixed dialog.
inline constexpr Qt::WindowFlags kCardWindowFlags =
    Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
    Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// "Hogsnort - Player Card" and the program's version.
QString cardWindowTitle();

// Names the program and its version, its desktop entry (which Wayland matches the window to)
// and its icon to the application. Runs once the application object exists.
void introduceProgramToDesktop();

} // namespace hgs
