#include "playercardwindow.h"

#include "cardfont.h"
#include "controlids.h"
#include "dpi.h"
#include "librarycallwatch.h"
#include "windowstext.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

namespace hgs::win32 {

namespace {

// Fixed size: no frame to resize it, no minimise or maximise box.
constexpr DWORD kCardStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kCardExStyle = 0;

constexpr DWORD kButtonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
// An ampersand shows as itself, and a value too wide for its label is cut, not wrapped.
constexpr DWORD kCaptionStyle = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX;
constexpr DWORD kValueStyle = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX;
// Drawn by the window: the pictures pixel for pixel, the credit line with the lower rule over it.
constexpr DWORD kDrawnStyle = WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX;

COLORREF colour(look::Colour colour)
{
    return RGB(colour.red, colour.green, colour.blue);
}

enum class Kind { Button, Caption, Value, Drawn };

struct Control {
    int id;
    const ControlPlace& place;
    Kind kind;
    // The caption, for the controls whose text never changes.
    std::u16string_view text;
};

// Every child control, in drawing order, which is also the buttons' Tab order.
const std::vector<Control>& controls()
{
    const CardLayout& layout = kCardLayout;
    static const std::vector<Control> all{
        {kRegcardId, layout.regcard, Kind::Button, look::kRegcard},
        {kHostCaptionId, layout.hostCaption, Kind::Caption, look::kHostCaption},
        {kHostnameId, layout.hostname, Kind::Value, {}},
        {kTotalCaptionId, layout.totalCaption, Kind::Caption, look::kTotalCaption},
        {kPlayerpointsId, layout.playerpoints, Kind::Value, {}},
        {kCurrentCaptionId, layout.currentCaption, Kind::Caption, look::kCurrentCaption},
        {kCurrentId, layout.current, Kind::Value, {}},
        {kRollPigsId, layout.rollPigs, Kind::Button, look::kRollPigs},
        {kHogsnortId, layout.hogsnort, Kind::Button, look::kHogsnort},
        {kFirstpigId, layout.firstpig, Kind::Drawn, {}},
        {kSecondpigId, layout.secondpig, Kind::Drawn, {}},
        {kGetanydataId, layout.getanydata, Kind::Button, look::kGetanydata},
        {kAboutId, layout.about, Kind::Drawn, look::kAbout},
    };
    return all;
}

DWORD styleOf(Kind kind)
{
    switch (kind) {
    case Kind::Button:
        return kButtonStyle;
    case Kind::Caption:
        return kCaptionStyle;
    case Kind::Value:
        return kValueStyle;
    case Kind::Drawn:
        break;
    }
    return kDrawnStyle;
}

RECT rect(const DeviceRect& box)
{
    return {box.left, box.top, box.right(), box.bottom()};
}

void fill(HDC dc, const DeviceRect& box, HBRUSH brush)
{
    const RECT area = rect(box);
    FillRect(dc, &area, brush);
}

HBRUSH blackBrush()
{
    return static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
}

// A picture's pixels, 0xAARRGGBB, are a top-down 32-bit DIB's blue, green, red and unused bytes.
void drawPicture(HDC dc, const pigart::PixelBuffer& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = picture.width();
    info.bmiHeader.biHeight = -picture.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(picture.width()),
                      static_cast<DWORD>(picture.height()), 0, 0, 0,
                      static_cast<UINT>(picture.height()), picture.data(), &info, DIB_RGB_COLORS);
}

bool validPicture(const std::optional<int>& picture)
{
    return picture && *picture >= 0 && *picture < pigart::kPictureCount;
}

} // namespace

PlayerCardWindow::PlayerCardWindow(ChatLink& link, LibraryCallWatch& calls, EventLoop& loop,
                                   ScratchFile& scratch)
    : m_calls(calls), m_card(link, loop, scratch, *this),
      m_captionBrush(CreateSolidBrush(colour(look::kCaptionGrey))),
      m_valueBrush(CreateSolidBrush(colour(look::kValueGrey))),
      m_whiteBrush(CreateSolidBrush(colour(look::kWhite)))
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = m_whiteBrush.get();
    windowClass.lpszClassName = kCardWindowClass;
    // The program's icon (HGS_CARD_ICON of its resources), where they give one; else the
    // system's.
    constexpr int kProgramIcon = 1;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIcon));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kProgramIcon),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    // A second card window in the process finds the class there already.
    RegisterClassExW(&windowClass);
    const std::wstring title = toWide(look::kTitle);
    CreateWindowExW(kCardExStyle, kCardWindowClass, title.c_str(), kCardStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, this);
    if (m_window == nullptr)
        throw std::runtime_error("the card's window cannot be made");
}

PlayerCardWindow::~PlayerCardWindow()
{
    m_box.reset();
    if (m_window != nullptr)
        DestroyWindow(m_window);
}

void PlayerCardWindow::load()
{
    if (std::exchange(m_loaded, true))
        return;
    m_card.open();
}

void PlayerCardWindow::show(int how)
{
    load();
    ShowWindow(m_window, how);
    UpdateWindow(m_window);
    SetFocus(control(kRegcardId));
    // A box told before the window showed waits for it.
    openMessageWhenShown();
}

bool PlayerCardWindow::takeDialogKey(MSG& message)
{
    if (m_box != nullptr && m_box->handle() != nullptr &&
        IsDialogMessageW(m_box->handle(), &message))
        return true;
    return m_window != nullptr && IsDialogMessageW(m_window, &message);
}

LRESULT CALLBACK PlayerCardWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) noexcept
{
    if (message == WM_NCCREATE) {
        auto* self = static_cast<PlayerCardWindow*>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<PlayerCardWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(window, message, wParam, lParam);
    // No exception may cross user32: a card that cannot go on ends as by its close box.
    try {
        return self->onMessage(message, wParam, lParam);
    } catch (...) {
        PostQuitMessage(3);
        return 0;
    }
}

LRESULT PlayerCardWindow::onMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        createControls();
        scaleTo(windowDpi(m_window));
        showState();
        return 0;
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED)
            break;
        // Enter and Esc give IDOK and IDCANCEL, which no control has: they do nothing.
        switch (LOWORD(wParam)) {
        case kRegcardId:
            m_card.registerPlayer();
            return 0;
        case kRollPigsId:
            m_card.roll();
            return 0;
        case kHogsnortId:
            m_card.pass();
            return 0;
        case kGetanydataId:
            m_card.update();
            return 0;
        default:
            return 0;
        }
    case DM_GETDEFID:
        // No default button: IsDialogMessage has nothing to press on Enter.
        return 0;
    case WM_CTLCOLORSTATIC: {
        const HDC dc = reinterpret_cast<HDC>(wParam);
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        const auto& all = controls();
        const auto found = std::find_if(all.begin(), all.end(),
                                        [id](const Control& each) { return each.id == id; });
        const bool caption = found != all.end() && found->kind == Kind::Caption;
        SetTextColor(dc, colour(look::kBlack));
        SetBkColor(dc, colour(caption ? look::kCaptionGrey : look::kValueGrey));
        return reinterpret_cast<LRESULT>(caption ? m_captionBrush.get() : m_valueBrush.get());
    }
    case WM_CTLCOLORBTN:
        // Around a button the card's white shows.
        return reinterpret_cast<LRESULT>(m_whiteBrush.get());
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_PAINT:
        paint();
        return 0;
    case WM_DPICHANGED:
        scaleTo(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETNONCLIENTMETRICS)
            scaleTo(m_dpi);
        break;
    case WM_ACTIVATE:
        // The focus comes back to the button that had it, as in a dialog.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(m_window, focus))
                m_focus = focus;
            return 0;
        }
        [[fallthrough]];
    case WM_SETFOCUS:
        SetFocus(m_focus != nullptr ? m_focus : control(kRegcardId));
        return 0;
    case WM_CLOSE:
        close();
        return 0;
    case WM_QUERYENDSESSION:
        // The card ends as at the close box, while the system asks, so that it has the most
        // time to take its leave of the chat client; the session may end.
        close();
        return TRUE;
    case WM_ENDSESSION:
        if (wParam != FALSE)
            endSession();
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        m_window = nullptr;
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void PlayerCardWindow::createControls()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const Control& each : controls()) {
        const std::wstring text = toWide(each.text);
        const wchar_t* windowClass = each.kind == Kind::Button ? L"BUTTON" : L"STATIC";
        const HWND made = CreateWindowExW(
            0, windowClass, text.c_str(), styleOf(each.kind), 0, 0, 0, 0, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(each.id)), instance, nullptr);
        if (each.kind == Kind::Button) {
            m_buttonProcedure = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(made, GWLP_WNDPROC));
            SetWindowLongPtrW(made, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(buttonProcedure));
        }
    }
}

LRESULT CALLBACK PlayerCardWindow::buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                                   LPARAM lParam) noexcept
{
    auto* self =
        reinterpret_cast<PlayerCardWindow*>(GetWindowLongPtrW(GetParent(button), GWLP_USERDATA));
    if (self == nullptr || self->m_buttonProcedure == nullptr)
        return DefWindowProcW(button, message, wParam, lParam);
    const LRESULT result =
        CallWindowProcW(self->m_buttonProcedure, button, message, wParam, lParam);
    // A push button that says it is one is made the default as it takes the focus
    // (IsDialogMessage does that), and Enter then presses it: these say they are plain buttons.
    if (message == WM_GETDLGCODE)
        return result & ~static_cast<LRESULT>(DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON);
    return result;
}

void PlayerCardWindow::scaleTo(int dpi, const RECT* suggested)
{
    m_dpi = dpi;
    drawPictures();
    placeControls();
    fitFont();
    const RECT client = rect(place(kClientArea));
    const RECT frame = windowRectFor(client, kCardStyle, kCardExStyle, m_dpi);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int left = 0;
    int top = 0;
    if (suggested != nullptr) {
        left = suggested->left;
        top = suggested->top;
    } else {
        flags |= SWP_NOMOVE;
    }
    SetWindowPos(m_window, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                 flags);
    // Where the system draws the frame at another DPI than it tells (Wine does), the client
    // area comes out of size: the difference goes on the frame.
    RECT made{};
    GetClientRect(m_window, &made);
    if (made.right != client.right || made.bottom != client.bottom) {
        RECT window{};
        GetWindowRect(m_window, &window);
        SetWindowPos(m_window, nullptr, 0, 0,
                     window.right - window.left + client.right - made.right,
                     window.bottom - window.top + client.bottom - made.bottom,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
    InvalidateRect(m_window, nullptr, TRUE);
}

void PlayerCardWindow::placeControls()
{
    const int pictureSize = scaledPixels(pigart::kPictureSize, m_dpi);
    for (const Control& each : controls()) {
        DeviceRect box = place(each.place.place);
        // A picture is shown at its own size, which is a pixel larger than the image's place.
        if ((each.id == kFirstpigId && validPicture(m_firstPicture)) ||
            (each.id == kSecondpigId && validPicture(m_secondPicture)))
            box.width = box.height = pictureSize;
        MoveWindow(control(each.id), box.left, box.top, box.width, box.height, TRUE);
    }
}

void PlayerCardWindow::fitFont()
{
    // The texts as each control draws them, in the part of it inside the window.
    const DeviceRect window = place(kClientArea);
    const int buttonEdgeX = systemMetric(SM_CXEDGE, m_dpi) + lineThickness(m_dpi);
    const int buttonEdgeY = systemMetric(SM_CYEDGE, m_dpi) + lineThickness(m_dpi);
    std::vector<TextRoom> rooms;
    for (const Control& each : controls()) {
        if (each.text.empty())
            continue;
        DeviceRect room = intersected(place(each.place.place), window);
        if (each.kind == Kind::Button) {
            room.width -= 2 * buttonEdgeX;
            room.height -= 2 * buttonEdgeY;
        }
        rooms.push_back({each.text, room.width, room.height});
    }
    m_font = fittingFont(nonClientMetrics(m_dpi).lfMessageFont, m_dpi, rooms);
    // Every control, or it draws in the old bold System font.
    for (const Control& each : controls())
        SendMessageW(control(each.id), WM_SETFONT, reinterpret_cast<WPARAM>(m_font.get()), TRUE);
}

void PlayerCardWindow::drawPictures()
{
    // At the window's own pixels, so that the pigs are as sharp as the texts beside them.
    m_pigpic = pigart::pictures(scaledPixels(pigart::kPictureSize, m_dpi));
}

void PlayerCardWindow::stateChanged()
{
    showState();
}

void PlayerCardWindow::showState()
{
    const CardState& state = m_card.state();
    SetWindowTextW(control(kHostnameId), toWide(state.host).c_str());
    SetWindowTextW(control(kPlayerpointsId), toWide(state.totalPoints).c_str());
    SetWindowTextW(control(kCurrentId), toWide(state.currentRoll).c_str());
    m_firstPicture = state.firstPigPicture;
    m_secondPicture = state.secondPigPicture;
    showPig(control(kFirstpigId), look::kFirstpig, m_firstPicture);
    showPig(control(kSecondpigId), look::kSecondpig, m_secondPicture);
    placeControls();
}

void PlayerCardWindow::showPig(HWND image, std::u16string_view which,
                               const std::optional<int>& picture)
{
    // What a screen reader says of the picture.
    const std::u16string_view pose =
        validPicture(picture) ? look::pigPoseName(*picture) : look::kNotRolledYet;
    std::u16string name(which);
    name += u": ";
    name += pose;
    SetWindowTextW(image, toWide(name).c_str());
    InvalidateRect(image, nullptr, FALSE);
}

void PlayerCardWindow::paint()
{
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(m_window, &paint);
    const CardLayout& layout = kCardLayout;
    const int line = lineThickness(m_dpi);
    for (const ControlPlace* square : {&layout.firstSquare, &layout.secondSquare}) {
        const DeviceRect outline = place(square->place);
        fill(dc, outline, blackBrush());
        fill(dc,
             {outline.left + line, outline.top + line, outline.width - 2 * line,
              outline.height - 2 * line},
             m_whiteBrush.get());
    }
    fill(dc, place(layout.upperRule.place), blackBrush());
    fill(dc, place(layout.lowerRule.place), blackBrush());
    EndPaint(m_window, &paint);
}

void PlayerCardWindow::drawItem(const DRAWITEMSTRUCT& item)
{
    const HDC dc = item.hDC;
    FillRect(dc, &item.rcItem, m_whiteBrush.get());
    if (item.CtlID == kFirstpigId || item.CtlID == kSecondpigId) {
        const std::optional<int>& picture =
            item.CtlID == kFirstpigId ? m_firstPicture : m_secondPicture;
        if (validPicture(picture))
            drawPicture(dc, m_pigpic[static_cast<std::size_t>(*picture)]);
        return;
    }
    if (item.CtlID != kAboutId)
        return;
    // The credit line, centred, and the lower rule, which lies over the label's top edge.
    const std::wstring text = toWide(look::kAbout);
    RECT area = item.rcItem;
    const HGDIOBJ old = SelectObject(dc, m_font.get());
    SetTextColor(dc, colour(look::kBlack));
    SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_CENTER | DT_TOP | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    const DeviceRect label = place(kCardLayout.about.place);
    const DeviceRect rule = intersected(place(kCardLayout.lowerRule.place), label);
    fill(dc, {rule.left - label.left, rule.top - label.top, rule.width, rule.height}, blackBrush());
}

void PlayerCardWindow::messageForPlayer(std::u16string_view text)
{
    m_box = std::make_unique<CardMessageBox>(m_window, text, [this] { messageClosed(); });
    openMessageWhenShown();
}

void PlayerCardWindow::openMessageWhenShown()
{
    // Until the card is on the screen, the box has no place to be centred over.
    if (m_box != nullptr && m_window != nullptr && IsWindowVisible(m_window))
        m_box->open();
}

void PlayerCardWindow::messageClosed()
{
    m_box.reset();
    m_card.messageClosed();
}

void PlayerCardWindow::messageWithdrawn()
{
    m_box.reset();
}

void PlayerCardWindow::close()
{
    if (m_window != nullptr)
        ShowWindow(m_window, SW_HIDE);
    // Also while a box is open: the card withdraws it and ends the command that waits on it.
    // A card ending already takes this as nothing.
    m_card.end();
}

void PlayerCardWindow::ended()
{
    m_ended = true;
    PostQuitMessage(0);
}

void PlayerCardWindow::endSession()
{
    close();
    // With the library in this process the card has closed its link by now, unless the session
    // ends inside one of the library's calls (a DDE library lets messages in there): no call of
    // the library may start inside another, so the goodbye is given up. A link that closes
    // later is given the time that the card's end gives the library.
    if (!m_ended && !m_calls.callUnderWay()) {
        constexpr DWORD kLongestGoodbye = 1500;
        const DWORD start = GetTickCount();
        MSG message{};
        for (DWORD waited = 0; !m_ended && waited < kLongestGoodbye;
             waited = GetTickCount() - start) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kLongestGoodbye - waited, QS_ALLINPUT);
            while (!m_ended && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
    // The system may end the process as soon as its message returns.
    ExitProcess(0);
}

} // namespace hgs::win32
