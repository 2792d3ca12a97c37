// The card window in the test's own process, over the fake chat library and the system's event
// loop: its controls where the layout puts them at the window's DPI and again after a change of
// DPI, a font on every control, the Tab order, Enter pressing nothing and Space the focused
// button, the pictures' names and sizes, and the box that the card waits on, opened over the
// disabled card, closed by the player or withdrawn by the end.

#include "cardgeometry.h"
#include "chatlink.h"
#include "chattestkit.h"
#include "controlids.h"
#include "dpi.h"
#include "fakechatlibrary.h"
#include "fakescratchfile.h"
#include "librarycallwatch.h"
#include "playercardwindow.h"
#include "win32eventloop.h"
#include "windowstext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <windows.h>

using namespace hgs;
using namespace hgs::testing;
using namespace hgs::win32;

namespace {

struct Rig {
    Rig()
    {
        window.load();
        window.show(SW_SHOWNORMAL);
        settle();
    }

    // Runs what the loop holds, as the program's loop does, keys through the dialog manager.
    void settle()
    {
        MSG message{};
        for (int round = 0; round < 3; ++round) {
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (!window.takeDialogKey(message)) {
                    TranslateMessage(&message);
                    DispatchMessageW(&message);
                }
            }
            Sleep(10);
        }
    }

    HWND control(int id) const { return GetDlgItem(window.handle(), id); }

    // A control's place in the window's client area.
    DeviceRect placeOf(int id) const
    {
        RECT rect{};
        GetWindowRect(control(id), &rect);
        MapWindowPoints(nullptr, window.handle(), reinterpret_cast<POINT*>(&rect), 2);
        return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    }

    // A key pressed and let go in the focused control.
    void press(UINT key)
    {
        const HWND focus = GetFocus();
        PostMessageW(focus, WM_KEYDOWN, key, 0);
        PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
        settle();
    }

    FakeChatLibrary library;
    LibraryCallWatch calls{library};
    Win32EventLoop loop;
    FakeScratchFile scratch;
    ChatLink link{calls, loop, kCodePage};
    PlayerCardWindow window{link, calls, loop, scratch};
};

int fetches(const FakeChatLibrary& library)
{
    int count = 0;
    for (const BridgeCall& call : library.calls)
        count += call.function == "DapiGetAllText" ? 1 : 0;
    return count;
}

std::u16string textOf(HWND window)
{
    wchar_t text[512]{};
    GetWindowTextW(window, text, 512);
    return toU16(text);
}

struct BoxSearch {
    HWND card;
    HWND box = nullptr;
};

BOOL CALLBACK findBox(HWND window, LPARAM found)
{
    auto* search = reinterpret_cast<BoxSearch*>(found);
    wchar_t name[16]{};
    GetClassNameW(window, name, 16);
    if (std::wstring(name) == L"#32770" && GetWindow(window, GW_OWNER) == search->card)
        search->box = window;
    return TRUE;
}

// The card's box, where one is made.
HWND boxOf(HWND card)
{
    BoxSearch search{card};
    EnumThreadWindows(GetCurrentThreadId(), findBox, reinterpret_cast<LPARAM>(&search));
    return search.box;
}

struct Placed {
    int id;
    const ControlPlace& place;
};

const std::vector<Placed>& placedControls()
{
    const CardLayout& layout = kCardLayout;
    static const std::vector<Placed> all{
        {kRegcardId, layout.regcard},
        {kHostCaptionId, layout.hostCaption},
        {kHostnameId, layout.hostname},
        {kTotalCaptionId, layout.totalCaption},
        {kPlayerpointsId, layout.playerpoints},
        {kCurrentCaptionId, layout.currentCaption},
        {kCurrentId, layout.current},
        {kRollPigsId, layout.rollPigs},
        {kHogsnortId, layout.hogsnort},
        {kFirstpigId, layout.firstpig},
        {kSecondpigId, layout.secondpig},
        {kGetanydataId, layout.getanydata},
        {kAboutId, layout.about},
    };
    return all;
}

void expectPlacedAt(const Rig& rig, int dpi)
{
    RECT client{};
    GetClientRect(rig.window.handle(), &client);
    const DeviceRect area = deviceRect(kClientArea, dpi);
    EXPECT_EQ(client.right, area.width);
    EXPECT_EQ(client.bottom, area.height);
    for (const Placed& each : placedControls())
        EXPECT_EQ(rig.placeOf(each.id), deviceRect(each.place.place, dpi)) << each.id;
}

TEST(PlayerCardWindow, ControlsAtTheWindowsDpiAndAfterItChanges)
{
    Rig rig;
    const int dpi = windowDpi(rig.window.handle());
    expectPlacedAt(rig, dpi);
    const auto font = [&] {
        return reinterpret_cast<HFONT>(SendMessageW(rig.control(kRegcardId), WM_GETFONT, 0, 0));
    };
    const HFONT before = font();
    // Every control draws in the card's font, none in the old System font.
    for (const Placed& each : placedControls())
        EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(rig.control(each.id), WM_GETFONT, 0, 0)),
                  before)
            << each.id;

    // As the system sends it when the window moves to a screen of twice the DPI.
    RECT window{};
    GetWindowRect(rig.window.handle(), &window);
    RECT suggested{window.left + 10, window.top + 10, window.right + 300, window.bottom + 300};
    SendMessageW(rig.window.handle(), WM_DPICHANGED, MAKEWPARAM(2 * dpi, 2 * dpi),
                 reinterpret_cast<LPARAM>(&suggested));

    expectPlacedAt(rig, 2 * dpi);
    GetWindowRect(rig.window.handle(), &window);
    EXPECT_EQ(window.left, suggested.left);
    EXPECT_EQ(window.top, suggested.top);
    LOGFONTW small{};
    LOGFONTW large{};
    GetObjectW(before, sizeof(small), &small);
    GetObjectW(font(), sizeof(large), &large);
    EXPECT_LT(large.lfHeight, small.lfHeight); // heights are negative: larger is further below 0
}

TEST(PlayerCardWindow, TabCyclesTheFourButtonsAndEnterPressesNothing)
{
    Rig rig;
    EXPECT_EQ(GetFocus(), rig.control(kRegcardId));
    std::vector<int> order;
    for (int step = 0; step < 4; ++step) {
        rig.press(VK_TAB);
        order.push_back(GetDlgCtrlID(GetFocus()));
    }
    EXPECT_EQ(order, (std::vector<int>{kRollPigsId, kHogsnortId, kGetanydataId, kRegcardId}));
    for (int id = 1; id <= 2; ++id)
        EXPECT_EQ(rig.control(id), nullptr) << "IDOK or IDCANCEL";

    const std::size_t calls = rig.library.calls.size();
    for (const UINT key : {VK_RETURN, VK_ESCAPE}) {
        for (const int id : {kRegcardId, kRollPigsId, kHogsnortId, kGetanydataId}) {
            SetFocus(rig.control(id));
            rig.press(key);
        }
    }
    // No button has been made the default by the focus that it took.
    for (const int id : {kRegcardId, kRollPigsId, kHogsnortId, kGetanydataId})
        EXPECT_EQ(GetWindowLongW(rig.control(id), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON) << id;
    EXPECT_EQ(rig.library.calls.size(), calls);

    // Space presses the focused button: Update fetches the chat.
    SetFocus(rig.control(kGetanydataId));
    rig.press(VK_SPACE);
    EXPECT_EQ(fetches(rig.library), 1);
}

TEST(PlayerCardWindow, LabelsShowAnAmpersandAsItself)
{
    Rig rig;
    for (const int id : {kHostCaptionId, kHostnameId, kTotalCaptionId, kPlayerpointsId,
                         kCurrentCaptionId, kCurrentId, kAboutId})
        EXPECT_NE(GetWindowLongW(rig.control(id), GWL_STYLE) & SS_NOPREFIX, 0) << id;
    EXPECT_EQ(textOf(rig.control(kHostnameId)), u"_");
}

TEST(PlayerCardWindow, PicturesNamedAndAtTheirOwnSize)
{
    Rig rig;
    EXPECT_EQ(textOf(rig.control(kFirstpigId)), u"First pig: not rolled yet");
    rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"),
                                     rollReport(u"Hoggy", u"2", u"5", u"2", u"15")});
    rig.window.card().update();
    rig.settle();
    // The new host's box, then the roll on the next update.
    SendMessageW(GetDlgItem(boxOf(rig.window.handle()), IDOK), BM_CLICK, 0, 0);
    rig.window.card().update();
    rig.settle();

    const CardState& state = rig.window.card().state();
    ASSERT_TRUE(state.firstPigPicture && state.secondPigPicture);
    EXPECT_EQ(textOf(rig.control(kFirstpigId)),
              u"First pig: " + std::u16string(look::pigPoseName(*state.firstPigPicture)));
    EXPECT_EQ(textOf(rig.control(kSecondpigId)),
              u"Second pig: " + std::u16string(look::pigPoseName(*state.secondPigPicture)));
    const int dpi = windowDpi(rig.window.handle());
    const DeviceRect first = rig.placeOf(kFirstpigId);
    EXPECT_EQ(first.left, deviceRect(kCardLayout.firstpig.place, dpi).left);
    EXPECT_EQ(first.width, scaledPixels(58, dpi));
    EXPECT_EQ(first.height, scaledPixels(58, dpi));
}

TEST(PlayerCardWindow, BoxOverTheDisabledCardUntilClosedOrWithdrawn)
{
    Rig rig;
    const HWND card = rig.window.handle();
    rig.window.card().tell(u"Fish & chips");
    rig.settle();
    HWND box = boxOf(card);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_FALSE(IsWindowEnabled(card));
    EXPECT_EQ(textOf(box), u"HGS_Player");
    EXPECT_EQ(textOf(GetDlgItem(box, kBoxTextId)), u"Fish & chips");
    EXPECT_NE(GetWindowLongW(GetDlgItem(box, kBoxTextId), GWL_STYLE) & SS_NOPREFIX, 0);
    EXPECT_EQ(textOf(GetDlgItem(box, IDOK)), u"OK");

    // Closed by the player: the card goes on.
    SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
    rig.settle();
    EXPECT_EQ(boxOf(card), nullptr);
    EXPECT_TRUE(IsWindowEnabled(card));
    EXPECT_FALSE(rig.window.card().isBusy());

    // Withdrawn by the end, which then takes its leave of the library.
    rig.window.card().tell(u"Another");
    rig.settle();
    box = boxOf(card);
    ASSERT_NE(box, nullptr);
    SendMessageW(card, WM_CLOSE, 0, 0);
    rig.settle();
    EXPECT_FALSE(IsWindow(box));
    EXPECT_TRUE(IsWindowEnabled(card));
    EXPECT_FALSE(IsWindowVisible(card));
    EXPECT_TRUE(rig.window.hasEnded());
    const std::vector<std::string> names = rig.library.functionNames();
    ASSERT_GE(names.size(), 2u);
    EXPECT_EQ(names[names.size() - 2], "DapiUnregister");
    EXPECT_EQ(names.back(), "KillDDE");
}

// The system asks whether the session may end: the card ends as by its close box, at once where
// no library call is under way, else as soon as the call has returned, never inside it.
TEST(PlayerCardWindow, SessionEndEndsTheCardAsTheCloseBox)
{
    for (const bool insideACall : {false, true}) {
        SCOPED_TRACE(insideACall ? "inside a library call" : "between calls");
        Rig rig;
        const HWND card = rig.window.handle();
        LRESULT answer = 0;
        const auto askToEnd = [&] { answer = SendMessageW(card, WM_QUERYENDSESSION, 0, 0); };
        if (insideACall) {
            rig.library.onFetch = askToEnd;
            rig.window.card().update();
        } else {
            askToEnd();
        }
        rig.settle();

        EXPECT_EQ(answer, TRUE);
        EXPECT_FALSE(IsWindowVisible(card));
        EXPECT_TRUE(rig.window.hasEnded());
        EXPECT_EQ(rig.library.nestedCalls, 0);
        const std::vector<std::string> names = rig.library.functionNames();
        ASSERT_GE(names.size(), 2u);
        EXPECT_EQ(names[names.size() - 2], "DapiUnregister");
        EXPECT_EQ(names.back(), "KillDDE");
    }
}

} // namespace
