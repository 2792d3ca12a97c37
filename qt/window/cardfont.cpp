/*
 * Measures the texts of a window's labels and buttons against the room in their controls and sets
 * the font that fits. applyCardFont gathers the texts through textRooms, fittingFont tries each
 * face and size with fitsEveryRoom, and the result goes to the window. The controls need their
 * texts and geometry before that, since both are read at the call.
 */
#include "cardfont.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

namespace hgs {
namespace {

constexpr qreal kSizeStep = 0.5;

// Rounds down, never up: 9.75 / 0.5 is 19.5, its floor 19, so the result is 9.5.
qreal halfPointsBelow(qreal pointSize)
{
    return std::floor(pointSize / kSizeStep) * kSizeStep;
}

// The desktop's font, then the system's sans-serif family in its normal and condensed faces.
// A family without a condensed face of its own is not squeezed: its squeezed glyphs reach
// outside their advance.
QList<QFont> candidateFaces(const QFont& desktop)
{
    QFont sans = desktop;
    sans.setFamilies({});
    sans.setFamily(QStringLiteral("Sans Serif"));
    sans.setStyleHint(QFont::SansSerif);
    QFont sansCondensed = sans;
    sansCondensed.setStretch(QFont::Condensed);
    return {desktop, sans, sansCondensed};
}

} // namespace

QRect captionRect(const QPushButton& button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
}

bool fitsEveryRoom(const QFont& font, const QList<TextRoom>& texts)
{
    const QFontMetrics metrics(font);
    for (const TextRoom& each : texts) {
        // A text 64 pixels wide fits a room of 65, one of 65 does not. An empty list passes, so
        // the first font tried is taken.
        if (metrics.horizontalAdvance(each.text) + 1 > each.room.width() ||
            metrics.height() > each.room.height())
            return false;
    }
    return true;
}

QFont fittingFont(const QFont& desktop, const QList<TextRoom>& texts)
{
    // The size as drawn, also for a font that the desktop gives in pixels.
    const qreal largest = halfPointsBelow(QFontInfo(desktop).pointSizeF());
    // A desktop font of 6 points lowers the limit to 6, so the loop below still tries that one
    // size.
    const qreal smallest = std::min(largest, kSmallestCardPointSize);
    // Faces outside, sizes inside: the desktop's family at 7 points wins over the sans-serif one
    // at 9.
    for (QFont face : candidateFaces(desktop)) {
        for (qreal size = largest; size >= smallest; size -= kSizeStep) {
            face.setPointSizeF(size);
            if (fitsEveryRoom(face, texts))
                return face;
        }
    }
    QFont fallback = desktop;
    fallback.setPointSizeF(smallest);
    return fallback;
}

QList<TextRoom> textRooms(const QWidget& window)
{
    QList<TextRoom> texts;
    const auto add = [&](const QWidget& control, const QString& text, const QRect& inside) {
        // isHidden, not isVisible: before the window is first shown none of its controls is
        // visible yet.
        if (text.isEmpty() || control.isHidden())
            return;
        const QRect visible = QRect(control.mapTo(&window, inside.topLeft()), inside.size())
                                  .intersected(window.rect());
        texts.append({text, visible.size()});
    };
    for (const QLabel* label : window.findChildren<QLabel*>())
        add(*label, label->text(), label->contentsRect());
    for (const QPushButton* button : window.findChildren<QPushButton*>())
        add(*button, button->text(), captionRect(*button));
    return texts;
}

void applyCardFont(QWidget& window)
{
    window.setFont(fittingFont(window.font(), textRooms(window)));
}

} // namespace hgs
