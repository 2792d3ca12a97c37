#pragma once
// The card's message box: the toolkit's box with the message, the application title, one OK
// button and no icon, made for the card's window. It is a dialog of that window with the close
// button only, wide enough for its title bar to show the title whole, and it keeps every command
// in its message on one line.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <Qt>

class QFont;
class QMessageBox;
class QWidget;

namespace hgs {

// A dialog's title bar with the close button and nothing to minimise or maximise it.
inline constexpr Qt::WindowFlags kMessageBoxFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                    Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                    Qt::WindowCloseButtonHint;

// Where a box's frame of size `box` has its top-left corner when centred over the card's frame
// `card`, kept inside `screen` where that is valid.
QPoint centredOver(const QRect& card, const QSize& box, const QRect& screen);

// The lines of `text` that are commands (texts::kCommandIndent): the box is made wide enough for
// each, so that no word or option of one is broken.
QStringList commandLines(const QString& text);

// The font in which window managers commonly draw a title: the desktop's interface font in bold.
QFont titleFont();

// How wide a window must be for its title bar to show `title` whole: the title in the title font,
// with room for the window's icon and for a minimise, a maximise and a close button, which some
// window managers put on every dialog whatever it asks for.
int titleBarWidth(const QString& title);

// A window-modal box over `card` with `text` as plain text, titled with the application title,
// one OK button and no icon; deleted once closed. The caller opens it with open(), which makes it
// window-modal (and keeps its flags, which the box's own setWindowModality would not).
QMessageBox* createMessageBox(const QString& text, QWidget& card);

} // namespace hgs
