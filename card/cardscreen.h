#pragma once
// The card's two ways of telling the player something: a modal message box, and showing the
// card state anew. The window gives the real ones; tests record them.

#include <QString>

namespace hgs {

class CardScreen {
public:
    // Shows `text` in a modal box titled with the application title and returns when the
    // player has closed it.
    virtual void showMessage(const QString& text) = 0;

protected:
    ~CardScreen() = default;
};

} // namespace hgs
