// Plays the Windows card from outside for the pictures in docs/: starts it in the current folder
// against its built-in room (the room's settings come from the caller's environment), registers,
// rolls until a roll scores, banks, rolls until one scores again, as the Linux card's screenshot
// does, and saves the card's client area as a PNG.
//
//   cardprobe screenshot CARD.EXE OUTPUT.png
//
// For the benchmark, it times COUNT clicks of Update, after one click that answers the boxes of a
// first scan. Each click is sent to the button, so that the send returns once the card has run
// the command to its end, as a click does inside the card; then the card paints what the command
// left waiting, when its messages let it, and the click is painted once nothing of the card
// waits to be painted and its last paint is done. Before each click a message that does nothing
// is timed the same way, which is what reaching the card and watching its paints from this
// process cost. One line each, in milliseconds: the click's send, the click painted, the empty
// message's send, the empty message painted:
//
//   cardprobe updates CARD.EXE COUNT

#include "cardprobe.h"

#include <cstdio>
#include <cstdlib>
#include <cwchar>

using namespace hgs::wincard;

namespace {

constexpr DWORD kWaitMilliseconds = 30000;
constexpr int kMostRolls = 50;
constexpr DWORD kBoxGraceMilliseconds = 100;

// The card takes messages again and no part of it waits to be painted.
bool settled(HWND card)
{
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(card, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMilliseconds, &ignored))
        return false;
    if (GetUpdateRect(card, nullptr, FALSE))
        return false;
    for (HWND child = GetWindow(card, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetUpdateRect(child, nullptr, FALSE))
            return false;
    return true;
}

FILETIME lastScan()
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(L"temp.tmp", GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// Clicks, waits for the click's scan and for the card to settle, and answers its boxes; a box
// is looked for a while after the card has settled.
bool press(const CardProcess& process, HWND card, int button)
{
    const FILETIME before = lastScan();
    click(card, button);
    const auto scanned = [&] {
        const FILETIME now = lastScan();
        return CompareFileTime(&before, &now) != 0;
    };
    if (!awaitTrue(scanned, kWaitMilliseconds))
        return false;
    for (;;) {
        if (!awaitTrue([&] { return settled(card); }, kWaitMilliseconds))
            return false;
        Sleep(kBoxGraceMilliseconds);
        const HWND box = openBox(process.id());
        if (!box)
            return true;
        answerBox(box);
        awaitTrue([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kWaitMilliseconds);
    }
}

int points(HWND card, int id)
{
    return int(std::wcstol(controlText(card, id).c_str(), nullptr, 10));
}

// Rolls until a roll scores: the current roll's points grow.
bool rollUntilScoring(const CardProcess& process, HWND card)
{
    for (int roll = 0; roll < kMostRolls; ++roll) {
        const int before = points(card, kCurrent);
        if (!press(process, card, kRollPigs))
            return false;
        if (points(card, kCurrent) > before)
            return true;
    }
    return false;
}

int screenshot(const std::wstring& program, const std::wstring& output)
{
    CardProcess process(program, {}, L".", {});
    if (!process.started()) {
        std::fprintf(stderr, "cardprobe: the card did not start\n");
        return 1;
    }
    const HWND card = awaitCard(process.id(), kWaitMilliseconds);
    if (!card) {
        std::fprintf(stderr, "cardprobe: the card showed no window\n");
        return 1;
    }
    // The built-in room's notice, on a first start.
    if (const HWND notice = awaitBox(process.id(), 2000))
        answerBox(notice);
    const bool played = press(process, card, kRegcard) && rollUntilScoring(process, card) &&
                        press(process, card, kHogsnort) && rollUntilScoring(process, card);
    if (!played) {
        std::fprintf(stderr, "cardprobe: the game never showed a scoring roll\n");
        return 1;
    }
    SetForegroundWindow(card);
    Sleep(300);
    const bool saved = saveScreenshot(card, output);
    const SIZE size = clientSize(card);
    PostMessageW(card, WM_SYSCOMMAND, SC_CLOSE, 0);
    process.awaitEnd(kWaitMilliseconds);
    if (!saved) {
        std::fprintf(stderr, "cardprobe: could not save the picture\n");
        return 1;
    }
    std::printf("cardprobe: saved %ld x %ld\n", size.cx, size.cy);
    return 0;
}

// Whether any part of the card waits to be painted.
bool paintWaits(HWND card)
{
    if (GetUpdateRect(card, nullptr, FALSE))
        return true;
    for (HWND child = GetWindow(card, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetUpdateRect(child, nullptr, FALSE))
            return true;
    return false;
}

// The milliseconds from a message sent until its send returned and until the card had painted.
struct SendTimes {
    double returned = -1;
    double painted = -1;
};

// Sends `message` to the control and waits until the card has painted everything that waits: a
// paint validates its part as it begins, so an empty message answered after that is the paint's
// end. Polled without sleeping, since a sleep is as long as what is timed; negative times when
// the card did not answer.
SendTimes timedSend(HWND card, int id, UINT message)
{
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    const auto since = [&] {
        QueryPerformanceCounter(&now);
        return double(now.QuadPart - begin.QuadPart) * 1000.0 / double(frequency.QuadPart);
    };
    QueryPerformanceCounter(&begin);
    SendTimes times;
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(GetDlgItem(card, id), message, 0, 0, SMTO_NORMAL, kWaitMilliseconds,
                             &ignored))
        return times;
    times.returned = since();
    const ULONGLONG giveUp = GetTickCount64() + kWaitMilliseconds;
    for (;;) {
        if (!paintWaits(card)) {
            if (!SendMessageTimeoutW(card, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMilliseconds, &ignored))
                return times;
            if (!paintWaits(card))
                break;
        }
        if (GetTickCount64() >= giveUp)
            return times;
        Sleep(0);
    }
    times.painted = since();
    return times;
}

int updates(const std::wstring& program, int count)
{
    CardProcess process(program, {}, L".", {});
    const HWND card = process.started() ? awaitCard(process.id(), kWaitMilliseconds) : nullptr;
    if (!card) {
        std::fprintf(stderr, "cardprobe: the card showed no window\n");
        return 1;
    }
    if (const HWND notice = awaitBox(process.id(), 2000))
        answerBox(notice);
    if (!press(process, card, kGetanydata))
        return 1;
    for (int sample = 0; sample < count; ++sample) {
        const SendTimes reach = timedSend(card, kGetanydata, WM_NULL);
        const FILETIME before = lastScan();
        const SendTimes update = timedSend(card, kGetanydata, BM_CLICK);
        const FILETIME after = lastScan();
        if (reach.painted < 0 || update.painted < 0 || openBox(process.id())) {
            std::fprintf(stderr, "cardprobe: a click was not answered\n");
            return 1;
        }
        if (CompareFileTime(&before, &after) == 0) {
            std::fprintf(stderr, "cardprobe: a click of Update did not scan the chat\n");
            return 1;
        }
        std::printf("%.3f %.3f %.3f %.3f\n", update.returned, update.painted, reach.returned,
                    reach.painted);
    }
    PostMessageW(card, WM_SYSCOMMAND, SC_CLOSE, 0);
    process.awaitEnd(kWaitMilliseconds);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    becomeDpiAware();
    if (argc == 4 && std::wcscmp(argv[1], L"screenshot") == 0)
        return screenshot(argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"updates") == 0)
        return updates(argv[2], int(std::wcstol(argv[3], nullptr, 10)));
    std::fprintf(stderr, "usage: cardprobe screenshot CARD.EXE OUTPUT.png\n"
                         "       cardprobe updates CARD.EXE COUNT\n");
    return 2;
}
