#pragma once
// Drives the Windows card from another process in the same prefix, as the system and a player
// do: starts it, finds its window by class and its message boxes by title, reads the controls by
// id, clicks, keys, closes it, ends the session and takes a picture of it.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#include <windows.h>

namespace hgs::wincard {

// The names the card's window is known by.
inline constexpr wchar_t kCardClass[] = L"HGS_PlayerCard";
inline constexpr wchar_t kCardTitle[] = L"Hogsnort - Player Card 1.1";
inline constexpr wchar_t kBoxClass[] = L"#32770";
inline constexpr wchar_t kBoxTitle[] = L"HGS_Player";
inline constexpr int kBoxTextId = 2001;

// The card's controls, by id.
enum Control : int {
    kRegcard = 1001,
    kHostCaption = 1002,
    kHostname = 1003,
    kTotalCaption = 1004,
    kPlayerpoints = 1005,
    kCurrentCaption = 1006,
    kCurrent = 1007,
    kRollPigs = 1008,
    kHogsnort = 1009,
    kFirstpig = 1010,
    kSecondpig = 1011,
    kGetanydata = 1012,
    kAbout = 1013,
};

// A Windows path for a path of the Unix side, through the prefix's Z: drive.
std::wstring windowsPath(std::string_view unixPath);
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view text);

// The card's process, started in a folder with arguments and variables of its own; ended by
// force if it still runs when this goes.
class CardProcess {
public:
    using Variables = std::vector<std::pair<std::wstring, std::wstring>>;
    CardProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                const std::wstring& folder, const Variables& variables);
    ~CardProcess();
    CardProcess(const CardProcess&) = delete;
    CardProcess& operator=(const CardProcess&) = delete;

    bool started() const { return m_process != nullptr; }
    DWORD id() const { return m_id; }
    HANDLE handle() const { return m_process; }
    bool running() const;
    // Waits for the end; false when the card still runs after `milliseconds`.
    bool awaitEnd(DWORD milliseconds) const;
    DWORD exitCode() const;

private:
    HANDLE m_process = nullptr;
    DWORD m_id = 0;
};

// Polls `ready` every millisecond; false when it is still false after `milliseconds`.
bool awaitTrue(const std::function<bool()>& ready, DWORD milliseconds);

// The process's visible top-level windows of the class and, when given, the title.
std::vector<HWND> topWindows(DWORD processId, std::wstring_view windowClass,
                             std::wstring_view title = {});
// The card's window once it shows, or null after `milliseconds`.
HWND awaitCard(DWORD processId, DWORD milliseconds);
// The card's message box that shows now, or null.
HWND openBox(DWORD processId);
HWND awaitBox(DWORD processId, DWORD milliseconds);
std::wstring boxText(HWND box);
// Presses the box's OK.
void answerBox(HWND box);

std::wstring windowText(HWND window);
std::wstring className(HWND window);
std::wstring controlText(HWND card, int id);
// Clicks the button as the mouse does, without waiting for what the click starts.
void click(HWND card, int id);
// The control that has the keyboard focus on the window's thread.
HWND focus(HWND window);
// A key pressed and let go on the focused control, as the keyboard's messages arrive.
void pressKey(HWND window, WORD key);
SIZE clientSize(HWND window);
// A control's place and size in the card's client area.
RECT controlRect(HWND card, int id);

// Asks the window to end the session (WM_QUERYENDSESSION, then WM_ENDSESSION), as a logout
// does; the answer to the query.
bool endSession(HWND window);
// Tells the window its DPI changed, with the size the system suggests, as Windows does when the
// window moves to another monitor.
void tellDpiChanged(HWND window, DWORD processId, UINT dpi, const RECT& suggested);

// Saves the window's client area as it shows on the screen, as a PNG file.
bool saveScreenshot(HWND window, const std::wstring& path);

// This process sees other processes' windows in real pixels, whatever their DPI.
void becomeDpiAware();

} // namespace hgs::wincard
