#pragma once
// The card's message box: a dialog of the card's own with the message, the application title,
// one OK button and no icon, shown over the card, which takes no input while it shows. It runs
// no loop of its own (the program's loop serves it through IsDialogMessage), so that the end
// can withdraw it at any moment, which MessageBoxW would not allow.

#include "gdiobjects.h"

#include <functional>
#include <string>
#include <string_view>
#include <windows.h>

namespace hgs::win32 {

class CardMessageBox {
public:
    // A box with `text` for `owner` (the card, or none where no card is made), not shown yet.
    // `closed` runs once the player has closed it (OK, Enter, Esc or its close box), after the
    // box is gone; it may destroy this object.
    // A text laid out in columns, as --help's is, shows in a fixed-pitch font.
    enum class Letters { Proportional, FixedPitch };
    CardMessageBox(HWND owner, std::u16string_view text, std::function<void()> closed,
                   Letters letters = Letters::Proportional);
    // Withdraws the box: it is gone at once, and the owner takes input again.
    ~CardMessageBox();
    CardMessageBox(const CardMessageBox&) = delete;
    CardMessageBox& operator=(const CardMessageBox&) = delete;

    // The dialog, for the loop's IsDialogMessage; null once it is gone.
    HWND handle() const { return m_box; }
    // Shows the box centred over its owner, which then takes no input until the box is gone.
    void open();

private:
    static INT_PTR CALLBACK dialogProcedure(HWND box, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    // Sizes the box for its text at `dpi`, the text's width kept for every command in it, and
    // the box wide enough for its title; puts it centred over the owner, or at `placed`.
    void layOut(int dpi, const RECT* placed = nullptr);
    void closedByPlayer();
    void withdraw();

    HWND m_owner;
    std::u16string m_text;
    std::function<void()> m_closed;
    Letters m_letters;
    HWND m_box = nullptr;
    Font m_font;
};

} // namespace hgs::win32
