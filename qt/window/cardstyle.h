#pragma once
// The desktop's own style, with one change for the card's message boxes.

#include <QProxyStyle>

namespace hgs {

// The card's boxes show one OK and no icon, on the button too: where the desktop's style would
// put a picture on a box's buttons, this style does not. Finding that picture in the icon theme
// also loads every image format plugin, which is 1.5 MB of memory spent on a check mark.
class CardStyle final : public QProxyStyle {
public:
    // Over `base`, which it takes; by default the application's own style.
    explicit CardStyle(QStyle* base = nullptr) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

} // namespace hgs
