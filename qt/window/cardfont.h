#pragma once
// The card's own font. The places and sizes of the controls are fixed in twips, the desktop's
// interface font is not: in Debian's default (DejaVu Sans 9 pt) "Current Roll:" is 75 pixels wide
// and its label 65. So the card keeps the desktop's family but picks the size itself: the largest,
// in half points, at which every text fits inside its control with a pixel to spare.

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

class QPushButton;
class QRect;
class QWidget;

namespace hgs {

// Below this a caption is no longer easy to read at 96 dots per inch (9.3 pixels).
inline constexpr qreal kSmallestCardPointSize = 7.0;

// A text that the card shows, and the room inside its control where the text is drawn.
struct TextRoom {
    QString text;
    QSize room;
};

// Whether every text, in `font`, fits inside its room: one pixel wider than its advance and as
// high as one line.
bool fitsEveryRoom(const QFont& font, const QList<TextRoom>& texts);

// The desktop's font at the largest size in half points, from its own size down to the smallest
// card size, at which every text fits. Where the desktop's family is too wide even then, the
// system's sans-serif family, then its condensed face, in the same way; where nothing fits, the
// desktop's font at the smallest size. A desktop font already smaller than that keeps its size.
QFont fittingFont(const QFont& desktop, const QList<TextRoom>& texts);

// Where a push button draws its caption: its contents, inside the frame that the style draws.
QRect captionRect(const QPushButton& button);

// The texts of the window's visible labels and buttons, each with the room in which its control
// draws it, clipped to the window.
QList<TextRoom> textRooms(const QWidget& window);

// Gives the window, and so every control in it, the fitting font for its texts.
void applyCardFont(QWidget& window);

} // namespace hgs
