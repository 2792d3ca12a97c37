// The Windows card as its own process under Wine, driven from this one as the system and the
// player drive it: against the recording library (every call and the bytes of each text), and
// against its built-in room for a whole game. Each test runs the card in a folder of its own.

#include "cardlayout.h"
#include "cardprobe.h"
#include "cardtexts.h"
#include "hexbytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <shlobj.h>
#include <sstream>

namespace hgs::wincard {
namespace {

constexpr DWORD kStartMilliseconds = 30000;
constexpr DWORD kCallMilliseconds = 10000;
// How long a key or a message is given to start something that must not start.
constexpr DWORD kNothingMilliseconds = 700;

std::wstring cardProgram()
{
    return windowsPath(HGS_CARD_PROGRAM);
}

std::wstring u16ToWide(std::u16string_view text)
{
    return std::wstring(text.begin(), text.end());
}

using hgs::testing::hexOf;

// The command texts as they must cross, byte for byte, in Windows-1252.
const std::string kTitle = hexOf("HGS_Player");
constexpr char kRollBytes[] = "8c524f4c4c746865706967739c";
constexpr char kPassBytes[] = "8c484f47736e6f72749c";
constexpr char kRegisterBytes[] = "ae65676973746572b520706c7aaf";

std::string fetch()
{
    return "DapiGetAllText " + kTitle;
}
std::string fetched()
{
    return "DapiGetAllText done";
}
std::string send(std::string_view target, const char* bytes)
{
    return "DapiCommunicate " + kTitle + " 2 " + hexOf(target) + ' ' + bytes;
}
std::string goodbye()
{
    return "DapiUnregister " + kTitle;
}

// The host's announcement, as the chat client holds it.
const std::string kAnnouncedChat =
    "Mossbottom: hello all\r\nTruffle: Register now for \xD7H\xD6GSN\xD6RT\xD7\r\n";

struct Call {
    DWORD thread = 0;
    std::string text;
};

// A fresh folder for the test under the current one.
std::wstring testFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    const std::filesystem::path folder = std::filesystem::current_path() / widen(name);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    return folder.wstring();
}

void writeFile(const std::wstring& path, std::string_view bytes)
{
    std::ofstream out(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

std::string readFile(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The card against the recording library, in a folder of the test's own, its calls in calls.log
// and the chat it fetches in chat.txt.
class RecordedCard {
public:
    explicit RecordedCard(CardProcess::Variables more = {},
                          std::vector<std::wstring> arguments = {})
        : m_folder(testFolder()), m_log(m_folder + L"\\calls.log"), m_chat(m_folder + L"\\chat.txt")
    {
        writeFile(m_chat, "");
        more.emplace_back(L"CARD_WADAPI_LOG", m_log);
        more.emplace_back(L"CARD_WADAPI_CHAT", m_chat);
        arguments.insert(arguments.begin(), {L"--library", windowsPath(HGS_CARD_WADAPI)});
        m_process.emplace(cardProgram(), arguments, m_folder, more);
        if (m_process->started())
            m_window = awaitCard(m_process->id(), kStartMilliseconds);
    }

    CardProcess& process() { return *m_process; }
    HWND window() const { return m_window; }
    const std::wstring& folder() const { return m_folder; }
    void setChat(std::string_view bytes) { writeFile(m_chat, bytes); }

    std::vector<Call> calls() const
    {
        std::vector<Call> calls;
        std::istringstream lines(readFile(m_log));
        std::string line;
        while (std::getline(lines, line)) {
            const auto space = line.find(' ');
            calls.push_back({DWORD(std::strtoul(line.substr(0, space).c_str(), nullptr, 10)),
                             line.substr(space + 1)});
        }
        return calls;
    }
    std::vector<std::string> texts(std::size_t from = 0) const
    {
        std::vector<std::string> texts;
        const auto all = calls();
        for (std::size_t i = from; i < all.size(); ++i)
            texts.push_back(all[i].text);
        return texts;
    }
    bool awaitCalls(std::size_t count, DWORD milliseconds = kCallMilliseconds) const
    {
        return awaitTrue([&] { return calls().size() >= count; }, milliseconds);
    }
    // Waits for the link's opening, then gives the count of calls so far.
    std::size_t opened() const
    {
        awaitCalls(2);
        return calls().size();
    }

    // Registers with Truffle: the "registered" box answered, the register text sent in as many
    // attempts as the library takes.
    bool registerWithTruffle(std::size_t attempts = 1)
    {
        setChat(kAnnouncedChat);
        const std::size_t before = opened();
        click(m_window, kRegcard);
        const HWND box = awaitBox(m_process->id(), kCallMilliseconds);
        if (!box)
            return false;
        answerBox(box);
        return awaitCalls(before + 2 + attempts);
    }

private:
    std::wstring m_folder;
    std::wstring m_log;
    std::wstring m_chat;
    std::optional<CardProcess> m_process;
    HWND m_window = nullptr;
};

// Lets a key or message have its chance to start something.
void letItRun()
{
    Sleep(kNothingMilliseconds);
}

TEST(WinCardStart, OpensTheLinkOnTheWindowsThreadAndFetchesNothing)
{
    RecordedCard card;
    ASSERT_TRUE(card.window()) << "no card window";
    card.opened();
    letItRun();
    EXPECT_EQ(card.texts(), (std::vector<std::string>{
                                "InitDDE " + kTitle + " status ignored text",
                                "DapiRegister " + kTitle,
                            }));
    const DWORD windowThread = GetWindowThreadProcessId(card.window(), nullptr);
    for (const Call& call : card.calls())
        EXPECT_EQ(call.thread, windowThread) << call.text;
    EXPECT_EQ(windowText(card.window()), kCardTitle);
}

TEST(WinCardStart, ShowsEveryCaptionAndTheStartingCardState)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    const struct {
        int id;
        std::u16string_view text;
    } labels[] = {
        {kRegcard, look::kRegcard},
        {kHostCaption, look::kHostCaption},
        {kHostname, u"_"},
        {kTotalCaption, look::kTotalCaption},
        {kPlayerpoints, u"0"},
        {kCurrentCaption, look::kCurrentCaption},
        {kCurrent, u"0"},
        {kRollPigs, look::kRollPigs},
        {kHogsnort, look::kHogsnort},
        {kGetanydata, look::kGetanydata},
        {kAbout, look::kAbout},
    };
    for (const auto& label : labels)
        EXPECT_EQ(controlText(card.window(), label.id), u16ToWide(label.text)) << label.id;
    // An "&" in a host's name shows as itself, not as an access key's mark.
    for (const int id :
         {kHostCaption, kHostname, kTotalCaption, kPlayerpoints, kCurrentCaption, kCurrent, kAbout})
        EXPECT_TRUE(GetWindowLongW(GetDlgItem(card.window(), id), GWL_STYLE) & SS_NOPREFIX) << id;
    // No default or cancel button that Enter or Esc would press.
    EXPECT_EQ(GetDlgItem(card.window(), IDOK), nullptr);
    EXPECT_EQ(GetDlgItem(card.window(), IDCANCEL), nullptr);
    // No resize, minimise or maximise.
    const LONG style = GetWindowLongW(card.window(), GWL_STYLE);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) << std::hex << style;
    EXPECT_TRUE(style & WS_SYSMENU);
}

// Each command's calls from a registered card, in order, with every text's bytes.
TEST(WinCardCommands, SendTheirTextsByteForByteAndScan)
{
    const struct {
        const char* name;
        int button;
        std::vector<std::string> calls;
    } commands[] = {
        {"roll", kRollPigs, {send("Truffle", kRollBytes), fetch(), fetched()}},
        {"pass", kHogsnort, {send("Truffle", kPassBytes), fetch(), fetched()}},
        {"register again", kRegcard, {fetch(), fetched(), send("Truffle", kRegisterBytes)}},
        {"update", kGetanydata, {fetch(), fetched()}},
    };
    RecordedCard card;
    ASSERT_TRUE(card.window());
    const std::size_t opened = card.opened();
    ASSERT_TRUE(card.registerWithTruffle());
    EXPECT_EQ(card.texts(opened),
              (std::vector<std::string>{fetch(), fetched(), send("Truffle", kRegisterBytes)}));
    EXPECT_EQ(controlText(card.window(), kHostname), L"Truffle");
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const std::size_t before = card.calls().size();
        click(card.window(), command.button);
        EXPECT_TRUE(card.awaitCalls(before + command.calls.size()));
        letItRun();
        EXPECT_EQ(card.texts(before), command.calls);
        EXPECT_EQ(openBox(card.process().id()), nullptr);
    }
}

TEST(WinCardCommands, RepeatTheSameSendWhileTheChatClientIsBusy)
{
    RecordedCard card(CardProcess::Variables{{L"CARD_WADAPI_BUSY", L"2"}});
    ASSERT_TRUE(card.window());
    ASSERT_TRUE(card.registerWithTruffle(3));
    const std::size_t before = card.calls().size();
    click(card.window(), kRollPigs);
    ASSERT_TRUE(card.awaitCalls(before + 5));
    letItRun();
    EXPECT_EQ(card.texts(before),
              (std::vector<std::string>{send("Truffle", kRollBytes), send("Truffle", kRollBytes),
                                        send("Truffle", kRollBytes), fetch(), fetched()}));
}

// Without a host the roll goes to the unset marker, and the scan says that no host is known;
// Register and Update send nothing then.
TEST(WinCardCommands, WithoutAHostSayNoHostDetected)
{
    const struct {
        const char* name;
        int button;
        std::vector<std::string> calls;
    } commands[] = {
        {"update", kGetanydata, {fetch(), fetched()}},
        {"register", kRegcard, {fetch(), fetched()}},
        {"roll", kRollPigs, {send("_", kRollBytes), fetch(), fetched()}},
    };
    RecordedCard card;
    ASSERT_TRUE(card.window());
    card.opened();
    for (const auto& command : commands) {
        SCOPED_TRACE(command.name);
        const std::size_t before = card.calls().size();
        click(card.window(), command.button);
        const HWND box = awaitBox(card.process().id(), kCallMilliseconds);
        ASSERT_TRUE(box);
        EXPECT_EQ(boxText(box), u16ToWide(texts::kNoHostMessage));
        answerBox(box);
        ASSERT_TRUE(awaitTrue([&] { return !openBox(card.process().id()); }, kCallMilliseconds));
        letItRun();
        EXPECT_EQ(card.texts(before), command.calls);
    }
}

// The latest roll report shows on the card: its points in the labels, and the two pictures,
// which a screen reader reads by their names and poses.
TEST(WinCardCommands, ShowTheLatestRollReport)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    ASSERT_TRUE(card.registerWithTruffle());
    const std::wstring firstBefore = controlText(card.window(), kFirstpig);
    const std::wstring secondBefore = controlText(card.window(), kSecondpig);
    card.setChat(kAnnouncedChat +
                 "Truffle: ^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. "
                 "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ \xDD\xD4\xD9\xF7Porkchop\r\n"
                 "ESP from Truffle: h\xF5g\x9A\xF1\xF5rt\xF8PIG1\xF8"
                 "2\xF8PG2\xF8"
                 "4\xF8RES\xF8"
                 "2\xF8PTS\xF8"
                 "25\r\n");
    const std::size_t before = card.calls().size();
    click(card.window(), kGetanydata);
    ASSERT_TRUE(card.awaitCalls(before + 2));
    EXPECT_TRUE(
        awaitTrue([&] { return controlText(card.window(), kCurrent) == L"25"; }, kCallMilliseconds))
        << "Current Roll shows " << narrow(controlText(card.window(), kCurrent));
    EXPECT_EQ(controlText(card.window(), kPlayerpoints), L"0");
    const std::wstring first = controlText(card.window(), kFirstpig);
    const std::wstring second = controlText(card.window(), kSecondpig);
    EXPECT_EQ(first.rfind(u16ToWide(look::kFirstpig), 0), 0u) << narrow(first);
    EXPECT_EQ(second.rfind(u16ToWide(look::kSecondpig), 0), 0u) << narrow(second);
    EXPECT_NE(first, firstBefore) << "the first pig's name tells no pose";
    EXPECT_NE(second, secondBefore) << "the second pig's name tells no pose";
    // Two pigs in different poses are not named alike.
    EXPECT_NE(first.substr(look::kFirstpig.size()), second.substr(look::kSecondpig.size()));
}

// The box is the card's own dialog: titled, its text in its static, one OK, no icon, owned by the
// card, which takes no input while it shows; the register text goes out once it is answered.
TEST(WinCardBoxes, ShowTheirTextOverTheDisabledCard)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    card.setChat(kAnnouncedChat);
    const std::size_t before = card.opened();
    click(card.window(), kRegcard);
    const HWND box = awaitBox(card.process().id(), kCallMilliseconds);
    ASSERT_TRUE(box);
    EXPECT_EQ(className(box), kBoxClass);
    EXPECT_EQ(windowText(box), kBoxTitle);
    EXPECT_EQ(boxText(box), u16ToWide(texts::kRegisteredMessage));
    EXPECT_EQ(controlText(box, IDOK), L"OK");
    EXPECT_EQ(GetWindow(box, GW_OWNER), card.window());
    EXPECT_FALSE(IsWindowEnabled(card.window()));
    std::vector<HWND> children;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (const HWND child : children) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if (className(child) == L"Static") {
            EXPECT_NE(style & SS_TYPEMASK, SS_ICON) << "an icon in the box";
        }
        if (className(child) == L"Button") {
            EXPECT_EQ(GetDlgCtrlID(child), IDOK) << "a second button in the box";
        }
    }
    // Nothing is sent while the box shows.
    letItRun();
    EXPECT_EQ(card.texts(before), (std::vector<std::string>{fetch(), fetched()}));
    // A click sent to a button meanwhile (the player's own cannot reach the disabled card) is not
    // taken while the box shows: it waits its turn, as on every system.
    click(card.window(), kGetanydata);
    letItRun();
    EXPECT_EQ(card.texts(before).size(), 2u);

    answerBox(box);
    ASSERT_TRUE(card.awaitCalls(before + 5));
    EXPECT_EQ(card.texts(before),
              (std::vector<std::string>{fetch(), fetched(), send("Truffle", kRegisterBytes),
                                        fetch(), fetched()}));
    EXPECT_TRUE(IsWindowEnabled(card.window()));
    EXPECT_FALSE(IsWindow(box) && IsWindowVisible(box));
}

TEST(WinCardKeys, TabCyclesTheFourButtonsAndSpacePressesTheFocusedOne)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    const std::size_t opened = card.opened();
    ASSERT_TRUE(awaitTrue([&] { return focus(card.window()) != nullptr; }, kCallMilliseconds));
    EXPECT_EQ(GetDlgCtrlID(focus(card.window())), kRegcard);
    for (const int next :
         {kRollPigs, kHogsnort, kGetanydata, kRegcard, kRollPigs, kHogsnort, kGetanydata}) {
        pressKey(card.window(), VK_TAB);
        EXPECT_TRUE(awaitTrue([&] { return GetDlgCtrlID(focus(card.window())) == next; },
                              kCallMilliseconds))
            << "Tab did not move to " << next << " but to " << GetDlgCtrlID(focus(card.window()));
    }
    EXPECT_EQ(card.texts(opened).size(), 0u) << "Tab ran a command";
    // Update has the focus: Space presses it.
    pressKey(card.window(), VK_SPACE);
    EXPECT_TRUE(card.awaitCalls(opened + 2));
    letItRun();
    EXPECT_EQ(card.texts(opened), (std::vector<std::string>{fetch(), fetched()}));
}

// No button is the default or the cancel one: Enter and Esc press nothing and close nothing,
// whichever button has the focus.
TEST(WinCardKeys, EnterAndEscapeDoNothing)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    card.setChat(kAnnouncedChat);
    const std::size_t opened = card.opened();
    ASSERT_TRUE(awaitTrue([&] { return focus(card.window()) != nullptr; }, kCallMilliseconds));
    for (int button = 0; button < 4; ++button) {
        for (const WORD key : {WORD(VK_RETURN), WORD(VK_ESCAPE)}) {
            pressKey(card.window(), key);
            letItRun();
            EXPECT_EQ(card.texts(opened).size(), 0u) << "key " << key << " on button " << button;
            EXPECT_EQ(openBox(card.process().id()), nullptr);
            EXPECT_TRUE(card.process().running());
        }
        pressKey(card.window(), VK_TAB);
    }
}

// Each way the card is ended, and where it is at the time: the goodbye is DapiUnregister then
// KillDDE and nothing else, the box goes with the card, and the program ends. Under a box the
// card is disabled and its close box takes no click; the close comes as WM_CLOSE, as the task
// manager's End task sends it.
TEST(WinCardEnd, SaysGoodbyeAndNothingElse)
{
    enum class Under { Nothing, Box };
    enum class By { CloseBox, Close, Logout };
    const struct {
        const char* name;
        Under under;
        By by;
    } ends[] = {
        {"close box", Under::Nothing, By::CloseBox},
        {"close under a box", Under::Box, By::Close},
        {"logout", Under::Nothing, By::Logout},
        {"logout under a box", Under::Box, By::Logout},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        RecordedCard card;
        ASSERT_TRUE(card.window());
        std::size_t before = card.opened();
        HWND box = nullptr;
        if (end.under == Under::Box) {
            card.setChat(kAnnouncedChat);
            click(card.window(), kRegcard);
            box = awaitBox(card.process().id(), kCallMilliseconds);
            ASSERT_TRUE(box);
            before = card.calls().size();
        }
        switch (end.by) {
        case By::CloseBox:
            PostMessageW(card.window(), WM_SYSCOMMAND, SC_CLOSE, 0);
            break;
        case By::Close:
            PostMessageW(card.window(), WM_CLOSE, 0, 0);
            break;
        case By::Logout:
            EXPECT_TRUE(endSession(card.window())) << "the card refused the logout";
            // Windows may end the process as soon as WM_ENDSESSION returns: the goodbye is
            // said by then.
            EXPECT_EQ(card.texts(before), (std::vector<std::string>{goodbye(), "KillDDE"}));
            break;
        }
        ASSERT_TRUE(card.process().awaitEnd(kCallMilliseconds)) << "the card still runs";
        EXPECT_EQ(card.process().exitCode(), 0u);
        EXPECT_EQ(card.texts(before), (std::vector<std::string>{goodbye(), "KillDDE"}));
    }
}

// A close or a logout that arrives while the library is inside a fetch (a DDE library takes the
// window's messages meanwhile) starts no call inside it: the close says goodbye once the fetch
// has returned, the logout gives the goodbye up, since the card must end before the system does.
TEST(WinCardEnd, DuringALibraryCallStartsNoCallInsideIt)
{
    const struct {
        const char* name;
        bool logout;
        std::vector<std::string> calls;
    } ends[] = {
        {"close", false, {fetch(), fetched(), goodbye(), "KillDDE"}},
        {"logout", true, {fetch()}},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        RecordedCard card(CardProcess::Variables{{L"CARD_WADAPI_FETCH_PUMP_MS", L"1500"}});
        ASSERT_TRUE(card.window());
        const std::size_t before = card.opened();
        click(card.window(), kGetanydata);
        ASSERT_TRUE(card.awaitCalls(before + 1));
        if (end.logout)
            endSession(card.window());
        else
            PostMessageW(card.window(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(card.process().awaitEnd(kCallMilliseconds)) << "the card still runs";
        EXPECT_EQ(card.texts(before), end.calls);
    }
}

UINT pinnedDpi()
{
    const char* dpi = std::getenv("CARD_TEST_DPI");
    return dpi ? UINT(std::strtoul(dpi, nullptr, 10)) : 96;
}

// The client area and a button at `dpi`: the layout's twips at that many dots per inch, within
// the pixel that rounding a half may take.
void expectScaled(HWND card, UINT dpi)
{
    const auto scaled = [dpi](int twips) { return double(twips) * dpi / 1440.0; };
    const SIZE client = clientSize(card);
    EXPECT_NEAR(client.cx, scaled(kClientArea.width), 0.5) << "at " << dpi << " DPI";
    EXPECT_NEAR(client.cy, scaled(kClientArea.height), 0.5) << "at " << dpi << " DPI";
    const RECT regcard = controlRect(card, kRegcard);
    const TwipsRect place = kCardLayout.regcard.place;
    EXPECT_NEAR(regcard.left, scaled(place.left), 1.0);
    EXPECT_NEAR(regcard.top, scaled(place.top), 1.0);
    EXPECT_NEAR(regcard.right - regcard.left, scaled(place.width), 1.0);
    EXPECT_NEAR(regcard.bottom - regcard.top, scaled(place.height), 1.0);
}

TEST(WinCardDpi, LaysTheCardOutAtTheSystemsDpi)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    expectScaled(card.window(), pinnedDpi());
}

// Wine never sends WM_DPICHANGED: the test sends its own, as Windows does when the card moves to
// a monitor of another DPI, and back.
TEST(WinCardDpi, LaysTheCardOutAnewWhenTheDpiChanges)
{
    RecordedCard card;
    ASSERT_TRUE(card.window());
    UINT current = pinnedDpi();
    for (const UINT dpi : {current * 3 / 2, current}) {
        SCOPED_TRACE(dpi);
        RECT frame{};
        GetWindowRect(card.window(), &frame);
        const RECT suggested{frame.left, frame.top,
                             frame.left + MulDiv(frame.right - frame.left, int(dpi), int(current)),
                             frame.top + MulDiv(frame.bottom - frame.top, int(dpi), int(current))};
        tellDpiChanged(card.window(), card.process().id(), dpi, suggested);
        expectScaled(card.window(), dpi);
        current = dpi;
    }
}

// A "wadapi.dll" that another program put in the card's current folder or in a folder on PATH
// would run with the player's rights: the card never loads it, and plays in its room instead.
TEST(WinCardLibrary, NeverLoadsAWadapiFromTheCurrentFolderOrPath)
{
    const struct {
        const char* name;
        bool onPath;
    } plantings[] = {{"current folder", false}, {"PATH", true}};
    for (const auto& planting : plantings) {
        SCOPED_TRACE(planting.name);
        const std::wstring folder = testFolder();
        const std::wstring planted = folder + L"\\planted";
        CreateDirectoryW(planted.c_str(), nullptr);
        ASSERT_TRUE(CopyFileW(windowsPath(HGS_CARD_WADAPI).c_str(),
                              (planted + L"\\wadapi.dll").c_str(), FALSE));
        const std::wstring log = folder + L"\\calls.log";
        CardProcess::Variables variables = {{L"CARD_WADAPI_LOG", log}};
        if (planting.onPath)
            variables.emplace_back(L"PATH", planted + L";" + _wgetenv(L"PATH"));
        CardProcess process(cardProgram(), {}, planting.onPath ? folder : planted, variables);
        const HWND card = awaitCard(process.id(), kStartMilliseconds);
        ASSERT_TRUE(card);
        letItRun();
        EXPECT_EQ(readFile(log), "") << "the planted library was loaded";
        while (const HWND box = openBox(process.id())) {
            answerBox(box);
            awaitTrue([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kCallMilliseconds);
        }
        PostMessageW(card, WM_SYSCOMMAND, SC_CLOSE, 0);
        EXPECT_TRUE(process.awaitEnd(kCallMilliseconds));
    }
}

std::wstring settingsFile()
{
    PWSTR roaming = nullptr;
    std::wstring path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &roaming)))
        path = std::wstring(roaming) + L"\\hgs-player\\hgs-player.ini";
    CoTaskMemFree(roaming);
    return path;
}

// The card in its built-in room, found beside the program with no library set up: the notice
// once, then a whole game against the room's host, rolled and banked until the player wins.
class WinCardRoom : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeleteFileW(settingsFile().c_str());
        m_folder = testFolder();
    }

    std::wstring m_folder;
};

// The scratch file's last write, which each scan makes.
std::optional<FILETIME> lastScan(const std::wstring& folder)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW((folder + L"\\temp.tmp").c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data.ftLastWriteTime;
}

bool sameTime(const std::optional<FILETIME>& a, const std::optional<FILETIME>& b)
{
    return a.has_value() == b.has_value() &&
           (!a || (a->dwLowDateTime == b->dwLowDateTime && a->dwHighDateTime == b->dwHighDateTime));
}

// Clicks and waits for the scan the click makes and for the card to take messages again; answers
// the boxes that the scan opened.
void play(const CardProcess& process, HWND card, const std::wstring& folder, int button)
{
    const auto before = lastScan(folder);
    click(card, button);
    ASSERT_TRUE(awaitTrue([&] { return !sameTime(lastScan(folder), before); }, kCallMilliseconds))
        << "no scan after a click on " << button;
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(card, WM_NULL, 0, 0, SMTO_NORMAL, kCallMilliseconds, &ignored);
    Sleep(50);
    while (const HWND box = openBox(process.id())) {
        answerBox(box);
        awaitTrue([&] { return !IsWindow(box) || !IsWindowVisible(box); }, kCallMilliseconds);
        SendMessageTimeoutW(card, WM_NULL, 0, 0, SMTO_NORMAL, kCallMilliseconds, &ignored);
        Sleep(50);
    }
}

int number(const std::wstring& text)
{
    return int(std::wcstol(text.c_str(), nullptr, 10));
}

TEST_F(WinCardRoom, PlaysAGameToAWin)
{
    const CardProcess::Variables room = {
        {L"WADAPI_SEED", L"7"}, {L"WADAPI_PLAYER", L"Porkchop"}, {L"WADAPI_HOST", L"Truffle"}};
    CardProcess process(cardProgram(), {}, m_folder, room);
    ASSERT_TRUE(process.started());
    const HWND card = awaitCard(process.id(), kStartMilliseconds);
    ASSERT_TRUE(card);
    // The notice that the card plays in its built-in room, once.
    const HWND notice = awaitBox(process.id(), kCallMilliseconds);
    ASSERT_TRUE(notice) << "no notice of the built-in room";
    EXPECT_FALSE(boxText(notice).empty());
    answerBox(notice);
    ASSERT_TRUE(awaitTrue([&] { return !openBox(process.id()); }, kCallMilliseconds));

    play(process, card, m_folder, kRegcard);
    EXPECT_EQ(controlText(card, kHostname), L"Truffle");
    bool won = false;
    int rolls = 0;
    for (; rolls < 600 && !won; ++rolls) {
        play(process, card, m_folder, kRollPigs);
        if (number(controlText(card, kCurrent)) >= 20) {
            play(process, card, m_folder, kHogsnort);
            won = number(controlText(card, kPlayerpoints)) >= 100;
        }
    }
    EXPECT_TRUE(won) << "no win in 600 rolls";
    std::printf("won with %ls points after %d rolls\n", controlText(card, kPlayerpoints).c_str(),
                rolls);
    EXPECT_NE(readFile(m_folder + L"\\temp.tmp").find("Porkchop"), std::string::npos);

    PostMessageW(card, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(process.awaitEnd(kCallMilliseconds));
    EXPECT_EQ(process.exitCode(), 0u);

    // Told once: the next start shows no notice.
    CardProcess again(cardProgram(), {}, m_folder, room);
    const HWND second = awaitCard(again.id(), kStartMilliseconds);
    ASSERT_TRUE(second);
    letItRun();
    EXPECT_EQ(openBox(again.id()), nullptr) << "the notice came twice";
    PostMessageW(second, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(again.awaitEnd(kCallMilliseconds));
}

} // namespace
} // namespace hgs::wincard

int main(int argc, char** argv)
{
    hgs::wincard::becomeDpiAware();
    ::testing::InitGoogleTest(&argc, argv);
    if (GetFileAttributesW(hgs::wincard::cardProgram().c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::fprintf(stderr, "the card %s is not built\n", HGS_CARD_PROGRAM);
        return 77;
    }
    return RUN_ALL_TESTS();
}
