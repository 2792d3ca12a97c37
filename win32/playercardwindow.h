#pragma once
// The card window HGS_PlayerCard: hands the card the player's clicks on its four buttons and
// shows the card state and the card's messages as the card tells them, at the window's DPI. The
// card opens the chat link on load and closes it when the window closes, at a logout too.

#include "card.h"
#include "cardgeometry.h"
#include "gdiobjects.h"
#include "messagebox.h"
#include "pigart.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <windows.h>

namespace hgs::win32 {

class LibraryCallWatch;

inline constexpr wchar_t kCardWindowClass[] = L"HGS_PlayerCard";

class PlayerCardWindow final : private CardObserver {
public:
    // The window, not shown yet, over a card of `link`, which calls the library through
    // `calls`; each outlives the window.
    PlayerCardWindow(ChatLink& link, LibraryCallWatch& calls, EventLoop& loop,
                     ScratchFile& scratch);
    ~PlayerCardWindow();
    PlayerCardWindow(const PlayerCardWindow&) = delete;
    PlayerCardWindow& operator=(const PlayerCardWindow&) = delete;

    Card& card() { return m_card; }
    HWND handle() const { return m_window; }
    bool hasEnded() const { return m_ended; }

    // Opens the chat link, once, before the window shows.
    void load();
    // Shows the window with the focus on regcard.
    void show(int how);
    // Hands `message` to the box that shows, else to the card, for Tab, Space, Enter and Esc;
    // whether it was theirs.
    bool takeDialogKey(MSG& message);

private:
    // Each procedure that the system calls is noexcept, as the event loop's: an exception never
    // unwinds through the system's code, it ends the program.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;
    LRESULT onMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // The buttons' own procedure, but that none of them is ever a default button.
    static LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept;

    // CardObserver.
    void stateChanged() override;
    void messageForPlayer(std::u16string_view text) override;
    void messageWithdrawn() override;
    void idle() override {}
    void linkOpened() override {}
    void ended() override;

    void createControls();
    // Places, font and pictures at the window's DPI, and the window's size for its client area.
    void scaleTo(int dpi, const RECT* suggested = nullptr);
    void placeControls();
    void fitFont();
    void drawPictures();
    void showState();
    void showPig(HWND image, std::u16string_view which, const std::optional<int>& picture);
    void paint();
    void drawItem(const DRAWITEMSTRUCT& item);
    // Off the screen first, so that the player does not wait on the chat client to see it go;
    // then the card ends, as by its close box.
    void close();
    // The session ends: the program ends before the system's message returns.
    [[noreturn]] void endSession();
    // Opens the box that the card waits on, once the card is on the screen.
    void openMessageWhenShown();
    void messageClosed();
    DeviceRect place(const TwipsRect& twips) const { return deviceRect(twips, m_dpi); }
    HWND control(int id) const { return GetDlgItem(m_window, id); }

    LibraryCallWatch& m_calls;
    Card m_card;
    HWND m_window = nullptr;
    int m_dpi = kStandardDpi;
    Font m_font;
    Brush m_captionBrush;
    Brush m_valueBrush;
    Brush m_whiteBrush;
    std::array<pigart::PixelBuffer, pigart::kPictureCount> m_pigpic;
    // The pictures that the pig images show, as the card last told them.
    std::optional<int> m_firstPicture;
    std::optional<int> m_secondPicture;
    std::unique_ptr<CardMessageBox> m_box;
    HWND m_focus = nullptr;
    WNDPROC m_buttonProcedure = nullptr;
    bool m_loaded = false;
    bool m_ended = false;
};

} // namespace hgs::win32
