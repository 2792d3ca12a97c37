#include "messagebox.h"

#include "cardgeometry.h"
#include "chatlink.h"
#include "controlids.h"
#include "dpi.h"
#include "windowstext.h"

#include <algorithm>
#include <cwchar>
#include <utility>
#include <vector>

namespace hgs::win32 {

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kTextStyle = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON;
// The text's flags as a left-aligned static draws it.
constexpr UINT kTextFlags = DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS;

// In pixels of 1/96 inch: the box's margins and the gap above the button, the button's size as
// Windows' own boxes have it, and the width at which the text wraps.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kWrapWidth = 360;
// The title bar's icon and buttons, and its padding in lines of the title's font: a window
// manager that draws the bar itself (Wine's under openbox does) has a font of its own, about two
// lines wider for "HGS_Player" than the system's title font.
constexpr int kTitleBarItems = 4;
constexpr int kTitlePaddingLines = 4;

class Template {
public:
    void add(WORD value) { m_words.push_back(value); }
    void add(DWORD value)
    {
        add(LOWORD(value));
        add(HIWORD(value));
    }
    void add(std::wstring_view text)
    {
        m_words.insert(m_words.end(), text.begin(), text.end());
        add(WORD{0});
    }
    // Items start on a DWORD.
    void align()
    {
        if (m_words.size() % 2 != 0)
            add(WORD{0});
    }
    const DLGTEMPLATE* get() const { return reinterpret_cast<const DLGTEMPLATE*>(m_words.data()); }

private:
    std::vector<WORD> m_words;
};

void addItem(Template& dialog, DWORD style, WORD id, WORD atom, std::wstring_view title)
{
    dialog.align();
    dialog.add(style);
    dialog.add(DWORD{0});
    for (int i = 0; i < 4; ++i)
        dialog.add(WORD{0}); // placed when the box is laid out
    dialog.add(id);
    dialog.add(WORD{0xFFFF});
    dialog.add(atom);
    dialog.add(title);
    dialog.add(WORD{0}); // no creation data
}

// The box's template: the text's static and the OK button, placed when it is laid out.
Template boxTemplate()
{
    constexpr WORD kStaticAtom = 0x0082;
    constexpr WORD kButtonAtom = 0x0080;
    Template dialog;
    dialog.add(kBoxStyle);
    dialog.add(DWORD{0});
    dialog.add(WORD{2});
    for (int i = 0; i < 4; ++i)
        dialog.add(WORD{0});
    dialog.add(WORD{0}); // no menu
    dialog.add(WORD{0}); // the dialog class
    dialog.add(std::wstring_view(toWide(kApplicationTitle)));
    addItem(dialog, kTextStyle, kBoxTextId, kStaticAtom, L"");
    addItem(dialog, kButtonStyle, IDOK, kButtonAtom, L"OK");
    return dialog;
}

int textWidth(HDC dc, std::u16string_view text)
{
    const std::wstring line = toWide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
    return size.cx;
}

RECT windowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

DeviceRect deviceRect(const RECT& rect)
{
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace

CardMessageBox::CardMessageBox(HWND owner, std::u16string_view text, std::function<void()> closed,
                               Letters letters)
    : m_owner(owner), m_text(text), m_closed(std::move(closed)), m_letters(letters)
{
    const Template dialog = boxTemplate();
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialog.get(), owner, dialogProcedure,
                               reinterpret_cast<LPARAM>(this));
}

CardMessageBox::~CardMessageBox()
{
    withdraw();
}

void CardMessageBox::open()
{
    if (m_box == nullptr || IsWindowVisible(m_box))
        return;
    layOut(windowDpi(m_box));
    ShowWindow(m_box, SW_SHOW);
    if (m_owner != nullptr)
        EnableWindow(m_owner, FALSE);
}

void CardMessageBox::withdraw()
{
    const HWND box = std::exchange(m_box, nullptr);
    if (box == nullptr)
        return;
    SetWindowLongPtrW(box, DWLP_USER, 0);
    // Enabled before the box goes, so that the system gives the card the activation back.
    if (m_owner != nullptr)
        EnableWindow(m_owner, TRUE);
    DestroyWindow(box);
}

void CardMessageBox::closedByPlayer()
{
    std::function<void()> closed = std::move(m_closed);
    withdraw();
    // May destroy this box: nothing of it is touched after.
    if (closed)
        closed();
}

void CardMessageBox::layOut(int dpi, const RECT* placed)
{
    const NONCLIENTMETRICSW metrics = nonClientMetrics(dpi);
    LOGFONTW letters = metrics.lfMessageFont;
    if (m_letters == Letters::FixedPitch) {
        letters.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
        std::wcscpy(letters.lfFaceName, L"Courier New");
    }
    m_font.reset(CreateFontIndirectW(&letters));
    const HWND text = GetDlgItem(m_box, kBoxTextId);
    const HWND ok = GetDlgItem(m_box, IDOK);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), FALSE);

    const std::wstring message = toWide(m_text);
    const HDC dc = GetDC(m_box);
    const HGDIOBJ old = SelectObject(dc, m_font.get());
    TEXTMETRICW font{};
    GetTextMetricsW(dc, &font);
    // A command is never broken, so that the player reads it as it is typed.
    int widestCommand = 0;
    for (const std::u16string_view command : commandLines(m_text))
        widestCommand = std::max<int>(widestCommand, textWidth(dc, command) + font.tmAveCharWidth);
    RECT natural{0, 0, 0, 0};
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &natural,
              kTextFlags | DT_CALCRECT);
    const int wrapAt = std::max(scaledPixels(kWrapWidth, dpi), widestCommand);
    RECT wrapped{0, 0, std::min<int>(natural.right, wrapAt), 0};
    DrawTextW(dc, message.c_str(), static_cast<int>(message.size()), &wrapped,
              kTextFlags | DT_WORDBREAK | DT_CALCRECT);
    // The title in the title bar's font, with room for an icon and for a minimise, a maximise
    // and a close button, which some window managers put on every dialog whatever it asks for,
    // each about one and a half lines wide, and a line of padding on each side.
    const Font captionFont(CreateFontIndirectW(&metrics.lfCaptionFont));
    SelectObject(dc, captionFont.get());
    TEXTMETRICW caption{};
    GetTextMetricsW(dc, &caption);
    const int titleWidth =
        textWidth(dc, kApplicationTitle) +
        std::max<int>(kTitleBarItems * metrics.iCaptionWidth,
                      (kTitleBarItems * 3 / 2 + kTitlePaddingLines) * caption.tmHeight);
    SelectObject(dc, old);
    ReleaseDC(m_box, dc);

    const int margin = scaledPixels(kMargin, dpi);
    const int buttonWidth = scaledPixels(kButtonWidth, dpi);
    const int buttonHeight = scaledPixels(kButtonHeight, dpi);
    const int textHeight = std::max<int>(wrapped.bottom, font.tmHeight);
    const RECT frame = windowRectFor(RECT{0, 0, 0, 0}, kBoxStyle, WS_EX_DLGMODALFRAME, dpi);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;
    const int clientWidth = std::max<int>(
        {margin + wrapped.right + margin, margin + buttonWidth + margin, titleWidth - frameWidth});
    const int clientHeight = margin + textHeight + margin + buttonHeight + margin;
    MoveWindow(text, margin, margin, clientWidth - 2 * margin, textHeight, FALSE);
    MoveWindow(ok, clientWidth - margin - buttonWidth, margin + textHeight + margin, buttonWidth,
               buttonHeight, FALSE);
    SetDlgItemTextW(m_box, kBoxTextId, message.c_str());

    const int width = clientWidth + frameWidth;
    const int height = clientHeight + frameHeight;
    DevicePoint corner{};
    if (placed != nullptr) {
        corner = {placed->left, placed->top};
    } else {
        const HMONITOR monitor = m_owner != nullptr
                                     ? MonitorFromWindow(m_owner, MONITOR_DEFAULTTONEAREST)
                                     : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
        MONITORINFO screen{};
        screen.cbSize = sizeof(screen);
        GetMonitorInfoW(monitor, &screen);
        const DeviceRect workArea = deviceRect(screen.rcWork);
        corner = centredOver(m_owner != nullptr ? deviceRect(windowRect(m_owner)) : workArea, width,
                             height, workArea);
    }
    SetWindowPos(m_box, nullptr, corner.x, corner.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m_box, nullptr, TRUE);
}

INT_PTR CALLBACK CardMessageBox::dialogProcedure(HWND box, UINT message, WPARAM wParam,
                                                 LPARAM lParam) noexcept
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        reinterpret_cast<CardMessageBox*>(lParam)->m_box = box;
    }
    auto* self = reinterpret_cast<CardMessageBox*>(GetWindowLongPtrW(box, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    // No exception may cross user32: a box that cannot go on is closed as by the player.
    try {
        return self->handle(message, wParam, lParam);
    } catch (...) {
        self->closedByPlayer();
        return TRUE;
    }
}

INT_PTR CardMessageBox::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        layOut(windowDpi(m_box));
        // The system puts the focus on OK, the one control that takes it.
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            closedByPlayer();
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        closedByPlayer();
        return TRUE;
    case WM_DPICHANGED:
        layOut(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace hgs::win32
