// The stand-in library as the card meets it: loaded from its file, called through function
// pointers, its texts checked against the card's rules. The literals are written out here on
// purpose rather than taken from either side's code, so that a wrong byte on either is caught.

#include "chatlibrary/wadapiabi.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::string_literals;

// Loads the library with dlopen and drives its six functions as a client does: open, register,
// send, fetch, unregister, kill. What the callbacks get lands in one global record, and the
// fixture's helpers compare that record before and after a call to tell what the call itself
// delivered. Fetched text is then cut into lines, senders and roll fields, which the tests compare
// with the literals below. Settings travel as environment variables, so a test sets them before it
// opens the link. The later tests replay saved files and make calls out of order, with null
// arguments or from inside a callback.
const std::string announcementText = "Register now for \xD7H\xD6GSN\xD6RT\xD7";
const std::string confirmationText = "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. "
                                     "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ \xDD\xD4\xD9\xF7";
// The same four bytes end confirmationText; the registered player's name follows them, which is
// why a reader skips 4 bytes from where they are found.
const std::string nameMarker = "\xDD\xD4\xD9\xF7";
// The marker is 14 bytes long, so the first field of a report starts 14 bytes behind the position
// where it is found.
const std::string rollMarker = "h\xF5g\x9A\xF1\xF5rt\xF8PIG1\xF8";
const std::string rollText = "\x8CROLLthepigs\x9C";
const std::string passText = "\x8CHOGsnort\x9C";
// The literal is split because "e" is a hexadecimal digit: unsplit, the escape would swallow it
// and no longer fit a char.
const std::string registerText = "\xAE"
                                 "egister\xB5 plz\xAF";
const std::string title = "HGS_Player";

// SetUp and TearDown clear these names, so that neither the caller's shell nor an earlier test
// leaks into a test. A new setting has to be added here as well.
const char* const settingNames[] = {"WADAPI_SEED",   "WADAPI_PLAYER", "WADAPI_HOST",
                                    "WADAPI_BUSY",   "WADAPI_REPLAY", "WADAPI_REPLAY_SENDS",
                                    "WADAPI_CHATTER"};

// A counted string that the test owns, as the card builds one for every argument.
class Counted {
public:
    // The layout is a count of 4 bytes, the text, then a zero byte that the count leaves out:
    // "abc" takes 8 bytes with a count of 3.
    explicit Counted(std::string_view text) : m_buffer(4 + text.size() + 1, '\0')
    {
        const auto count = static_cast<std::int32_t>(text.size());
        std::memcpy(m_buffer.data(), &count, sizeof count);
        std::memcpy(m_buffer.data() + 4, text.data(), text.size());
    }
    // Points behind the count, at the text itself. The pointer is good as long as the object
    // lives; a temporary in an argument list lasts until the library function has returned.
    char* data() { return m_buffer.data() + 4; }

private:
    std::vector<char> m_buffer;
};

// Goes by the count in the 4 bytes before the pointer and not by the zero byte, so zero bytes
// inside a text survive. A null pointer gives an empty string, the same as a text of count 0.
std::string fromCounted(const char* text)
{
    if (text == nullptr)
        return {};
    std::int32_t count = 0;
    std::memcpy(&count, text - 4, sizeof count);
    EXPECT_EQ(text[count], '\0') << "a counted string ends in a zero byte";
    return std::string(text, static_cast<std::size_t>(count));
}

// What the callbacks received. The library hands them nothing but its own values, so they can
// only report to a place of their own.
struct Received {
    std::vector<std::string> statuses;
    std::vector<std::string> texts;
    std::vector<std::string> calledBackOutside; // callbacks while no library call was under way
    // Raised and lowered by WadapiBoundary::call; the callbacks read it to tell whether the
    // library was entered through a test.
    bool inLibraryCall = false;
};
// Global because the callbacks carry no context argument. SetUp empties it before a test.
Received received;

void WADAPI_CALL onStatus(const char* status)
{
    if (!received.inLibraryCall)
        received.calledBackOutside.push_back("status");
    received.statuses.push_back(fromCounted(status));
}
void WADAPI_CALL onIgnored(const char*, std::int32_t, const char*)
{
    // Recorded even while a library call is under way: this callback is not expected at all, so a
    // check that the list is empty catches it too.
    received.calledBackOutside.push_back("ignored");
}
void WADAPI_CALL onText(const char* text)
{
    if (!received.inLibraryCall)
        received.calledBackOutside.push_back("text");
    received.texts.push_back(fromCounted(text));
}

// Strips spaces and nothing else; a tab or a stray line end stays visible to the checks. A text of
// spaces alone becomes empty.
std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// "a\r\nb\r\n" gives "a" and "b", and an empty text gives no lines. A tail without CR LF fails the
// test and is dropped.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find("\r\n", start);
        EXPECT_NE(end, std::string::npos) << "every line ends in CR LF";
        // Without this break, end + 2 would wrap around and the loop would start over from the
        // front.
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// The sender of an ESP line as the card reads it, or nothing for another line.
std::optional<std::string> espSender(const std::string& line)
{
    // "ESP from " has 9 characters, hence the substr(9) below: "ESP from Juniper: hi" gives
    // "Juniper".
    const std::string trimmedLine = trimmed(line);
    if (trimmedLine.rfind("ESP from ", 0) != 0)
        return std::nullopt;
    const std::string rest = trimmed(trimmedLine.substr(9));
    // Without a colon, find returns npos and the whole rest counts as the sender.
    return trimmed(rest.substr(0, rest.find(':')));
}

// The fields stay text, as cut from the line, so that a test can check the characters before it
// turns them into numbers. The line is kept trimmed, and positions in it count from its first
// character that is not a space.
struct Report {
    std::string firstPig, secondPig, code, points;
    std::string line;
};

// The four fields of the last roll report from `host`, taken at the card's distances.
std::optional<Report> lastReport(const std::vector<std::string>& lines, const std::string& host)
{
    // Overwritten by each match, so the last report in the chat wins; it stays empty when there is
    // none.
    std::optional<Report> report;
    for (const auto& line : lines) {
        const std::string t = trimmed(line);
        // A line that is not an ESP has no sender, which compares unequal to any host, so a player
        // who merely types the marker is passed over.
        const auto m = t.find(rollMarker);
        if (espSender(line) != host || m == std::string::npos)
            continue;
        // substr throws when it starts beyond the end; a line cut short gives empty fields
        // instead.
        const auto at = [&](std::size_t pos, std::size_t n) {
            return pos < t.size() ? trimmed(t.substr(pos, n)) : std::string();
        };
        // With the marker found at 25, the two pigs are read at 39 and 45, the code at 51 and the
        // points from 57 to the end.
        report =
            Report{at(m + 14, 1), at(m + 20, 1), at(m + 26, 1), at(m + 32, std::string::npos), t};
    }
    return report;
}

// Counts lines, not occurrences: a line that holds the part twice adds 1.
int count(const std::vector<std::string>& lines, std::string_view part)
{
    int n = 0;
    for (const auto& line : lines)
        n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

// The library is loaded once for a suite, so its state would outlive a single test; TearDown
// closes the link for that reason. The helpers are static so that plain lambdas without captures
// can use them.
class WadapiBoundary : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a test;
        // RTLD_LOCAL keeps the library's names out of the lookup for other libraries.
        handle = dlopen(WADAPI_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // Takes the pointer's type from the member it fills. The ASSERT returns from the lambda
        // alone, so the remaining names are still tried and reported.
        const auto resolve = [](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            ASSERT_NE(function, nullptr) << name;
        };
        resolve(api.initDde, "InitDDE");
        resolve(api.dapiRegister, "DapiRegister");
        resolve(api.dapiGetAllText, "DapiGetAllText");
        resolve(api.dapiCommunicate, "DapiCommunicate");
        resolve(api.dapiUnregister, "DapiUnregister");
        resolve(api.killDde, "KillDDE");
    }

    void SetUp() override
    {
        // Callbacks from the last test's TearDown may have left entries, so the record is emptied
        // first.
        received = {};
        for (const char* name : settingNames)
            unsetenv(name);
        // Defaults for the tests, set after the clearing; a test that needs other values sets them
        // again before open().
        setenv("WADAPI_SEED", "7", 1);
        setenv("WADAPI_PLAYER", "Hamlet", 1);
        setenv("WADAPI_HOST", "Madame Truffle", 1);
        // The bystanders keep quiet, so that a fetch shows exactly what the sends said; their
        // chatter has tests of its own.
        setenv("WADAPI_CHATTER", "0", 1);
    }

    void TearDown() override
    {
        // Also runs when the test has closed the link itself, which relies on a second KillDDE
        // doing nothing.
        call([] { api.killDde(); });
        for (const char* name : settingNames)
            unsetenv(name);
    }

    // Calls must not be nested: the inner one would lower the flag while the outer is still in the
    // library, and later callbacks would be recorded as coming from outside.
    template <typename Call> static void call(Call body)
    {
        received.inLibraryCall = true;
        body();
        received.inLibraryCall = false;
    }

    // InitDDE has to come first, since a registration before it has no effect. The title is built
    // anew for every call, so the library must match it by its text and not by its address.
    static void open()
    {
        call([] {
            api.initDde(Counted(title).data(), onStatus, onIgnored, onText);
            api.dapiRegister(Counted(title).data());
        });
    }

    // Undoes open() in reverse order. A test that opens twice needs it in between, because a
    // second InitDDE on an open link changes nothing.
    static void close()
    {
        call([] {
            api.dapiUnregister(Counted(title).data());
            api.killDde();
        });
    }

    // The text delivered during one fetch, or nothing when none was.
    static std::optional<std::string> fetch()
    {
        // Comparing the number of texts before and after tells an empty text that was delivered
        // from no delivery at all.
        const auto before = received.texts.size();
        call([] { api.dapiGetAllText(Counted(title).data()); });
        EXPECT_LE(received.texts.size(), before + 1) << "one fetch delivers one text";
        if (received.texts.size() == before)
            return std::nullopt;
        return received.texts.back();
    }

    // No delivery and an empty text both become an empty list here; a test that must tell them
    // apart calls fetch() itself.
    static std::vector<std::string> fetchLines() { return linesOf(fetch().value_or("")); }

    // The statuses reported during one attempt.
    static std::vector<std::string> attempt(std::string_view target, std::string_view text)
    {
        // What lies behind this mark afterwards belongs to this attempt. The result is empty when
        // the library refused the call without a status.
        const auto before = received.statuses.size();
        call([&] {
            api.dapiCommunicate(Counted(title).data(), 2, Counted(target).data(),
                                Counted(text).data());
        });
        return {received.statuses.begin() + static_cast<std::ptrdiff_t>(before),
                received.statuses.end()};
    }

    // Sends as the card does, attempting again while the status is "6"; the statuses in order.
    static std::vector<std::string> send(std::string_view target, std::string_view text)
    {
        std::vector<std::string> statuses;
        // The limit keeps a library that stays busy from hanging the test.
        for (int tries = 0; tries < 100; ++tries) {
            const auto got = attempt(target, text);
            EXPECT_EQ(got.size(), 1u) << "one status for each attempt";
            statuses.insert(statuses.end(), got.begin(), got.end());
            // No status also ends the loop, since there is no "6" to wait on.
            if (got.empty() || got.back() != "6")
                break;
        }
        return statuses;
    }

    static inline void* handle = nullptr;
    static inline hgs::wadapi::Functions api;
};

using Statuses = std::vector<std::string>;

TEST_F(WadapiBoundary, opensWithChatterAndTheHostsAnnouncement)
{
    open();
    const auto text = fetch();
    ASSERT_TRUE(text);
    const auto lines = linesOf(*text);
    ASSERT_GE(lines.size(), 3u) << "a little chatter around the announcement";
    int announcements = 0;
    for (const auto& line : lines) {
        // linesOf cuts at CR LF pairs, so a lone CR or LF would still be inside a line and is
        // caught here.
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(line.find('\r'), std::string::npos);
        if (line.find(announcementText) == std::string::npos)
            continue;
        ++announcements;
        const std::string t = trimmed(line);
        // The speaker is whatever stands before the first colon.
        EXPECT_EQ(trimmed(t.substr(0, t.find(':'))), "Madame Truffle");
    }
    EXPECT_EQ(announcements, 1);
    EXPECT_TRUE(received.calledBackOutside.empty());
}

TEST_F(WadapiBoundary, registerIsConfirmedWithThePlayersName)
{
    open();
    EXPECT_EQ(send("Madame Truffle", registerText), Statuses{"0"});
    const auto lines = fetchLines();
    // The player's own text comes back in the chat with the name and a colon before it, once for
    // one send.
    EXPECT_EQ(count(lines, "Hamlet: " + registerText), 1) << "the player's own line";

    std::vector<std::string> names;
    for (const auto& line : lines) {
        const std::string t = trimmed(line);
        if (t.find("Madame Truffle") == std::string::npos ||
            t.find(confirmationText) == std::string::npos)
            continue;
        names.push_back(trimmed(t.substr(t.find(nameMarker) + 4)));
    }
    // Comparing whole lists checks two things at once: there is one confirmation, and the name
    // behind it is right to the last character.
    EXPECT_EQ(names, std::vector<std::string>{"Hamlet"});
}

TEST_F(WadapiBoundary, rollAndPassAreReportedByEspAtTheCardsDistances)
{
    open();
    // Without the registration the host would answer the commands below with a request to register
    // and no report.
    send("Madame Truffle", registerText);
    for (const auto& command : {rollText, passText}) {
        EXPECT_EQ(send("Madame Truffle", command), Statuses{"0"});
        const auto lines = fetchLines();
        EXPECT_EQ(count(lines, "Hamlet: " + command), 1);
        const auto report = lastReport(lines, "Madame Truffle");
        ASSERT_TRUE(report);
        const std::string& line = report->line;
        const auto m = line.find(rollMarker);
        EXPECT_EQ(line.rfind("ESP from Madame Truffle: ", 0), 0u) << line;
        // The first colon must be the one followed by a space, and the next line allows no second:
        // a sender is read up to the first colon.
        EXPECT_EQ(line.find(':'), line.find(": ")) << "no \":\" but the one behind the sender";
        EXPECT_EQ(line.find(':', line.find(':') + 1), std::string::npos) << line;
        // The fields are single digits six apart, and the points run to the end of the line.
        const std::string fields = line.substr(m + 14);
        // The points start at offset 18, so 19 characters are the least that hold one digit of
        // them. The check also keeps the indexing below inside the string.
        ASSERT_GE(fields.size(), 19u) << line;
        for (const std::size_t at : {0u, 6u, 12u})
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(fields[at]))) << line;
        for (const char c : fields.substr(18))
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c))) << line;
        // The five characters between the first and the second pig hold no space.
        EXPECT_EQ(fields.substr(1, 5).find(' '), std::string::npos);
        // A roll shows poses from 0 to 5 and a code other than 0; code 0 is the one for passing.
        if (command == rollText) {
            EXPECT_LE(std::stoi(report->firstPig), 5);
            EXPECT_LE(std::stoi(report->secondPig), 5);
            EXPECT_NE(report->code, "0");
        } else {
            EXPECT_EQ(report->code, "0");
        }
    }
}

TEST_F(WadapiBoundary, rollOrPassBeforeRegisteringAsksThePlayerToRegister)
{
    open();
    for (const auto& command : {rollText, passText}) {
        // A fetch brings the earlier lines too, so the new ones start at index before.size().
        const auto before = fetchLines();
        EXPECT_EQ(send("Madame Truffle", command), Statuses{"0"});
        const auto lines = fetchLines();
        EXPECT_FALSE(lastReport(lines, "Madame Truffle"));
        // Two new lines: the player's own text and the host's ESP asking for the registration.
        ASSERT_EQ(lines.size(), before.size() + 2);
        EXPECT_EQ(lines[before.size()], "Hamlet: " + command);
        EXPECT_EQ(espSender(lines.back()), "Madame Truffle");
        EXPECT_NE(lines.back().find("register"), std::string::npos) << lines.back();
    }
}

TEST_F(WadapiBoundary, otherTextsAndOtherAvatarsAreJustChat)
{
    open();
    send("Madame Truffle", registerText);
    struct Case {
        std::string target, text;
    };
    // A command counts when its text matches exactly and goes to the host: one space behind it, or
    // another avatar as target, makes it chat with no answer.
    for (const auto& [target, text] :
         {Case{"Madame Truffle", "good evening"}, Case{"Madame Truffle", rollText + " "},
          Case{"Mossbottom", rollText}}) {
        const auto before = fetchLines();
        EXPECT_EQ(send(target, text), Statuses{"0"});
        const auto lines = fetchLines();
        ASSERT_EQ(lines.size(), before.size() + 1) << target << " / " << text;
        EXPECT_EQ(lines.back(), "Hamlet: " + text);
    }
}

TEST_F(WadapiBoundary, aSendToAnAvatarNotInTheRoomIsNotConveyed)
{
    open();
    const auto before = fetch();
    // Names are matched exactly, so other capitals fail as an unknown name does. The status must
    // not be "6" either, or send() would go on trying.
    for (const std::string target : {"_", "madame truffle", "", "Nobody"}) {
        const auto statuses = send(target, rollText);
        ASSERT_EQ(statuses.size(), 1u) << target;
        EXPECT_NE(statuses[0], "6") << target;
        EXPECT_NE(statuses[0], "0") << target;
    }
    // The chat is unchanged: a text that was not conveyed does not show up as the player's own
    // line.
    EXPECT_EQ(fetch(), before);
}

TEST_F(WadapiBoundary, busySettingReportsSixForTheFirstAttemptsOfEachSend)
{
    setenv("WADAPI_BUSY", "2", 1);
    open();
    // The busy count starts again with each send, so both sends see two "6" before the "0".
    EXPECT_EQ(send("Madame Truffle", registerText), (Statuses{"6", "6", "0"}));
    EXPECT_EQ(send("Madame Truffle", rollText), (Statuses{"6", "6", "0"}));
    // Two busy attempts, then the final status: an unknown target is busy first like any other.
    EXPECT_EQ(send("Nobody", rollText).size(), 3u);
    const auto lines = fetchLines();
    EXPECT_EQ(count(lines, "Hamlet: " + registerText), 1) << "busy attempts convey nothing";
    EXPECT_EQ(count(lines, "Hamlet: " + rollText), 1);
}

TEST_F(WadapiBoundary, aSeededRoomIsDeterministic)
{
    const auto play = [](const char* seed) {
        setenv("WADAPI_SEED", seed, 1);
        open();
        send("Madame Truffle", registerText);
        // Three rolls and then a pass, over and over: i = 3, 7, 11 and so on pass, so both
        // commands shape the compared text.
        for (int i = 0; i < 30; ++i)
            send("Madame Truffle", i % 4 == 3 ? passText : rollText);
        const auto text = fetch();
        // Closing lets the next open() start a new room, which reads the seed set for it.
        close();
        return text.value_or("");
    };
    const std::string first = play("12345");
    EXPECT_EQ(play("12345"), first);
    EXPECT_NE(play("54321"), first);
}

// Plays many turns and checks each report against the one before: scoring rolls add up within
// a turn, losing the turn keeps the total, banking adds the turn, the rare roll wipes the total.
TEST_F(WadapiBoundary, everyResultCodeOccursAndFollowsTheRules)
{
    setenv("WADAPI_SEED", "2024", 1);
    open();
    send("Madame Truffle", registerText);
    std::set<std::string> codes;
    int total = 0;
    int turn = 0;
    int playerWins = 0;
    int houseWins = 0;
    // Ends as soon as the four codes and a win for either side have been seen; 4000 is the cap if
    // one of them does not turn up.
    for (int i = 0; i < 4000 && (codes.size() < 4 || playerWins == 0 || houseWins == 0); ++i) {
        // The player banks once the turn has reached 15 points and rolls until then.
        const bool passing = turn >= 15;
        send("Madame Truffle", passing ? passText : rollText);
        const auto lines = fetchLines();
        const auto report = lastReport(lines, "Madame Truffle");
        ASSERT_TRUE(report);
        const int points = std::stoi(report->points);
        const std::string& code = report->code;
        const bool newGame = lines.back().find("A new game begins") != std::string::npos;
        // A win of the house follows the player's report and comes with a report of its own.
        const bool houseWon = newGame && lines[lines.size() - 2] == report->line;
        // The house has won when the last report stands directly before the announcement of the
        // new game; any other new game is put down to the player below. Joined, the fields read 6,
        // 6, 0, 0, and 6 lies outside the poses 0 to 5 of a real roll.
        if (houseWon) {
            // The new game's report sets the player back to 0, with both pigs blank.
            EXPECT_EQ(report->firstPig + report->secondPig + report->code + report->points, "6600");
            ++houseWins;
            total = turn = 0;
            // Skips the bookkeeping below, so that the 0 in this report is not taken for a pass.
            continue;
        }
        codes.insert(code);
        if (passing) {
            ASSERT_EQ(code, "0") << report->line;
            // Banking reports the new total: with 20 banked and 16 in the turn, the points are 36.
            EXPECT_EQ(points, total + turn) << report->line;
            total = points;
            turn = 0;
        } else if (code == "2") {
            // While rolls score, the points are the running sum of the turn and not the worth of
            // the single roll, so they have to grow.
            EXPECT_GT(points, turn) << report->line;
            turn = points;
        } else if (code == "1") {
            // The turn's points are lost and the report shows the banked total, unchanged.
            EXPECT_EQ(points, total) << report->line;
            turn = 0;
        } else {
            // The one code left: the banked total goes as well as the turn.
            ASSERT_EQ(code, "3") << report->line;
            EXPECT_EQ(points, 0);
            total = turn = 0;
        }
        // Runs after the checks above, so the winning report is itself held to the banking rule
        // before both counters go back to 0.
        if (newGame) {
            EXPECT_GE(points, 100) << "the player won by banking";
            ++playerWins;
            total = turn = 0;
        }
    }
    EXPECT_EQ(codes, (std::set<std::string>{"0", "1", "2", "3"}));
    EXPECT_GT(playerWins, 0);
    EXPECT_GT(houseWins, 0);
}

TEST_F(WadapiBoundary, namesAreTakenAsTheCardCanReadThemBack)
{
    struct Case {
        const char* host;
        const char* player;
        const char* login;
        std::string expectedHost, expectedPlayer;
    };
    // The rows cover plain names, outer spaces with no player set so that the login name steps in,
    // a change of encoding, and names with a colon or a line end, which fall back to fixed ones.
    const Case cases[] = {
        {"Madame Truffle", "Hamlet", "someone", "Madame Truffle", "Hamlet"},
        {"  Spaced  ", nullptr, "loginname", "Spaced", "loginname"},
        {"H\xC3\xB6g", "Zo\xC3\xAB", "x", "H\xF6g", "Zo\xEB"}, // UTF-8 in, Windows-1252 out
        {"Bad:Name", "Line\nBreak", "", "Truffle", "Player"},
    };
    // USER is no library setting, so TearDown does not see to it. The value is copied because a
    // later setenv may invalidate the pointer from getenv.
    const std::optional<std::string> user =
        std::getenv("USER") ? std::optional<std::string>(std::getenv("USER")) : std::nullopt;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expectedHost + " / " + c.expectedPlayer);
        setenv("WADAPI_HOST", c.host, 1);
        if (c.player != nullptr)
            setenv("WADAPI_PLAYER", c.player, 1);
        else
            unsetenv("WADAPI_PLAYER");
        setenv("USER", c.login, 1);
        // With these two gone, USER is the one login name left of the three, and the expected name
        // does not depend on the machine.
        unsetenv("LOGNAME");
        unsetenv("USERNAME");
        open();
        EXPECT_EQ(send(c.expectedHost, registerText), Statuses{"0"});
        const auto lines = fetchLines();
        EXPECT_EQ(count(lines, c.expectedHost + ": Welcome to my sty! " + announcementText), 1);
        EXPECT_EQ(count(lines, confirmationText + " " + c.expectedPlayer), 1);
        // Needed for each row: the next open() would otherwise keep the room with the old names.
        close();
    }
    if (user)
        setenv("USER", user->c_str(), 1);
}

// The lines that a fetch shows beyond the ones before it.
std::vector<std::string> linesAfter(const std::vector<std::string>& before,
                                    const std::vector<std::string>& lines)
{
    EXPECT_GE(lines.size(), before.size());
    // Goes by the number of lines and does not compare the old ones: 5 before and 7 now give the
    // last two. The min keeps the iterator inside the list when there are fewer lines than before.
    return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), lines.size())),
            lines.end()};
}

bool isBystander(const std::string& name)
{
    return name == "Mossbottom" || name == "Juniper";
}

// Fetches again and again without sending, as Update does: the bystanders' lines, in order.
std::vector<std::string> chatterOverFetches(int fetches,
                                            const std::function<std::vector<std::string>()>& fetch)
{
    std::vector<std::string> said;
    // The first fetch is the base line and its lines are not counted, so the library is asked
    // fetches + 1 times. The fetch comes in as a function because the fixture's helper is
    // protected.
    std::vector<std::string> before = fetch();
    for (int i = 0; i < fetches; ++i) {
        const auto lines = fetch();
        const auto added = linesAfter(before, lines);
        EXPECT_LE(added.size(), 1u) << "one remark at most in a fetch";
        said.insert(said.end(), added.begin(), added.end());
        before = lines;
    }
    return said;
}

TEST_F(WadapiBoundary, bystandersSpeakNowAndThenAsTheSeedSays)
{
    // SetUp has set this to 0; without the variable the library's own default rate applies.
    unsetenv("WADAPI_CHATTER");
    const auto listen = [] {
        open();
        send("Madame Truffle", registerText);
        const auto said = chatterOverFetches(200, fetchLines);
        close();
        return said;
    };
    const auto said = listen();
    // Two full runs from open to close must agree line by line, which covers the moment, the
    // speaker and the words.
    EXPECT_EQ(listen(), said) << "the same seed says the same";
    setenv("WADAPI_SEED", "8", 1);
    EXPECT_NE(listen(), said);

    int remarks = 0;
    int esps = 0;
    for (const auto& line : said) {
        // The card reads a speaker up to the first ":", and none of the game's texts is in it.
        const auto colon = line.find(':');
        ASSERT_NE(colon, std::string::npos) << line;
        EXPECT_EQ(line.find(':', colon + 1), std::string::npos) << line;
        for (const auto& text : {announcementText, confirmationText, rollMarker})
            EXPECT_EQ(line.find(text), std::string::npos) << line;
        const auto sender = espSender(line);
        // An ESP carries the speaker inside its opening words, so the part before the colon is a
        // bare name in the other lines alone.
        if (sender) {
            ++esps;
            EXPECT_TRUE(isBystander(*sender)) << line;
        } else {
            ++remarks;
            EXPECT_TRUE(isBystander(line.substr(0, colon))) << line;
        }
    }
    // About one fetch in four brings a line, one line in five an ESP.
    EXPECT_GT(remarks, 20);
    // By those odds 200 fetches bring about 50 lines, 40 remarks and 10 ESPs. The bounds are wide
    // so that they check the rough rate and not the exact draws of one seed.
    EXPECT_LT(remarks + esps, 100);
    EXPECT_GT(esps, 0);
}

TEST_F(WadapiBoundary, chatterSettingSaysHowOftenAndLeavesTheGameAlone)
{
    // The host's reports for the same sends, with the bystanders quiet and with them speaking at
    // every fetch.
    const auto play = [](const char* chatter) {
        setenv("WADAPI_CHATTER", chatter, 1);
        open();
        send("Madame Truffle", registerText);
        std::vector<std::string> reports;
        for (int i = 0; i < 40; ++i) {
            send("Madame Truffle", i % 5 == 4 ? passText : rollText);
            const auto report = lastReport(fetchLines(), "Madame Truffle");
            // A missing report is kept as an empty entry, so the two runs stay lined up send by
            // send.
            reports.push_back(report ? report->line : "");
        }
        const auto said = chatterOverFetches(10, fetchLines);
        close();
        return std::pair(reports, said);
    };
    const auto [quietReports, quiet] = play("0");
    const auto [busyReports, busy] = play("100");
    // Equal reports mean that the chatter does not shift the rolls: the same seed gives the same
    // game whether or not the bystanders speak.
    EXPECT_EQ(busyReports, quietReports);
    EXPECT_TRUE(quiet.empty());
    // At 100 each of the 10 counted fetches brings its one line.
    EXPECT_EQ(busy.size(), 10u);
}

// Gives each test a folder of its own for the saved chat and the log of sends.
class ReplayFiles : public WadapiBoundary {
protected:
    void SetUp() override
    {
        // Runs first because it clears the replay settings; the tests then set theirs on top.
        WadapiBoundary::SetUp();
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        folder = std::filesystem::temp_directory_path() /
                 ("wadapi-replay-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }

    void TearDown() override
    {
        // The link is closed before the folder goes, so the library is no longer at work on the
        // files.
        WadapiBoundary::TearDown();
        std::filesystem::remove_all(folder);
    }

    static void write(const std::filesystem::path& path, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are in the file
        // before the library reads it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string read(const std::filesystem::path& path)
    {
        // A file that cannot be opened reads as an empty string, which fails the comparisons with
        // expected sends.
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder;
};

TEST_F(ReplayFiles, fetchDeliversTheSavedBytesAndSendsAreAppended)
{
    const auto chat = folder / "chat.log";
    const auto sends = folder / "sends.txt";
    // Bare line feeds, a zero byte and no line end at the end: delivered as they stand.
    const std::string saved = "Truffle: "s + announcementText + "\r\nbare\nline\0zero\r\nlast"s;
    // The s suffix on the literals matters: it counts the bytes behind the zero byte, where a
    // plain literal would end.
    write(chat, saved);
    setenv("WADAPI_REPLAY", chat.c_str(), 1);
    setenv("WADAPI_REPLAY_SENDS", sends.c_str(), 1);
    open();
    EXPECT_EQ(fetch(), saved);
    write(chat, "changed");
    EXPECT_EQ(fetch(), "changed") << "read again at every fetch";

    EXPECT_EQ(send("Truffle", rollText), Statuses{"0"});
    // The target need not be in any room here: an unknown name is logged and reported as conveyed.
    EXPECT_EQ(send("any\tone", "two\r\nlines\\"), Statuses{"0"});
    // One line for each send, the target and the text with a tab between. Tabs, line ends and
    // backslashes inside them are written as escapes, so a record keeps one real tab and one real
    // line end.
    EXPECT_EQ(read(sends), "Truffle\t" + rollText + "\nany\\tone\ttwo\\r\\nlines\\\\\n");
    EXPECT_EQ(fetch(), "changed") << "sends do not change the saved chat";
}

TEST_F(ReplayFiles, sendsGoBesideTheChatLogByDefault)
{
    const auto chat = folder / "chat.log";
    write(chat, "x");
    setenv("WADAPI_REPLAY", chat.c_str(), 1);
    open();
    send("Truffle", passText);
    // The default name is the chat log's full name with ".sends" added.
    EXPECT_EQ(read(folder / "chat.log.sends"), "Truffle\t" + passText + "\n");
}

TEST_F(ReplayFiles, unreadableOrUnwritableFilesDeliverNothingAndReportFailure)
{
    setenv("WADAPI_REPLAY", (folder / "missing.log").c_str(), 1);
    setenv("WADAPI_REPLAY_SENDS", (folder / "no-such-folder" / "sends.txt").c_str(), 1);
    open();
    EXPECT_FALSE(fetch());
    const auto statuses = send("Truffle", rollText);
    // One status, and neither "0" nor "6": the failure is final, so send() stops after the first
    // attempt.
    ASSERT_EQ(statuses.size(), 1u);
    EXPECT_NE(statuses[0], "0");
    EXPECT_NE(statuses[0], "6");
}

TEST_F(WadapiBoundary, callsOutOfOrderDoNothing)
{
    // Refusal is silence: no text arrives for a fetch and no status for a send, not even one for
    // failure.
    const auto nothingTaken = [] {
        EXPECT_FALSE(fetch());
        EXPECT_TRUE(attempt("Madame Truffle", registerText).empty());
    };
    // Before InitDDE: nothing, whatever the call.
    call([] {
        api.dapiRegister(Counted(title).data());
        api.dapiUnregister(Counted(title).data());
        api.killDde();
    });
    nothingTaken();

    // Open but not registered, or under another title.
    call([] { api.initDde(Counted(title).data(), onStatus, onIgnored, onText); });
    nothingTaken();
    // A registration under another title must not open the link for this one.
    call([] { api.dapiRegister(Counted("Other").data()); });
    nothingTaken();

    // Registered, then unregistered.
    call([] { api.dapiRegister(Counted(title).data()); });
    EXPECT_TRUE(fetch());
    call([] { api.dapiUnregister(Counted(title).data()); });
    nothingTaken();

    // After KillDDE, and again after a second KillDDE.
    call([] { api.dapiRegister(Counted(title).data()); });
    call([] { api.killDde(); });
    nothingTaken();
    call([] { api.killDde(); });
    nothingTaken();
    EXPECT_TRUE(received.calledBackOutside.empty());
}

TEST_F(WadapiBoundary, aSecondInitDdeKeepsTheFirstCallbacks)
{
    open();
    call([] { api.initDde(Counted(title).data(), nullptr, nullptr, nullptr); });
    // Had the null callbacks replaced the first ones, neither this text nor the status below would
    // arrive.
    EXPECT_TRUE(fetch());
    EXPECT_EQ(attempt("Madame Truffle", registerText), Statuses{"0"});
}

TEST_F(WadapiBoundary, nullCallbacksAndNullTextsDoNotCrash)
{
    // First round: with no callbacks given, there is nowhere to deliver, so the record must stay
    // empty.
    call([] {
        api.initDde(nullptr, nullptr, nullptr, nullptr);
        api.dapiRegister(nullptr);
        api.dapiGetAllText(nullptr);
        api.dapiCommunicate(nullptr, 2, nullptr, nullptr);
        api.dapiUnregister(nullptr);
        api.killDde();
    });
    EXPECT_TRUE(received.texts.empty());
    EXPECT_TRUE(received.statuses.empty());

    // A null title is the empty title, and the empty title can be registered like any other.
    call([] {
        api.initDde(nullptr, onStatus, onIgnored, onText);
        api.dapiRegister(nullptr);
        api.dapiGetAllText(Counted("").data());
        api.dapiCommunicate(nullptr, 2, nullptr, nullptr);
    });
    // The title was null at the start and a counted string of length 0 at the fetch; the text
    // arrives because both name the same title.
    EXPECT_EQ(received.texts.size(), 1u);
    EXPECT_EQ(received.statuses.size(), 1u) << "nobody has the empty name";
}

// Inside a callback the library takes no call, so that nothing changes under the call in progress.
void WADAPI_CALL fetchAgainAndClose(const char* text)
{
    // Recorded before the nested calls, so that the count shows how often the library came here.
    received.texts.push_back(fromCounted(text));
    if (received.texts.size() > 5)
        return; // a library that took the nested fetch would otherwise recurse without end
    // RTLD_NOLOAD gives a handle to the copy already loaded and loads nothing. A free function
    // cannot reach the fixture's protected pointers, so it looks the functions up itself.
    auto* handle = dlopen(WADAPI_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD);
    auto fetch = reinterpret_cast<hgs::wadapi::DapiGetAllTextFn>(dlsym(handle, "DapiGetAllText"));
    auto kill = reinterpret_cast<hgs::wadapi::KillDDEFn>(dlsym(handle, "KillDDE"));
    fetch(Counted(title).data());
    kill();
    // Gives back the reference that dlopen added; the fixture's own handle keeps the library
    // loaded while this callback returns into it.
    dlclose(handle);
}

TEST_F(WadapiBoundary, callsFromInsideACallbackAreRefused)
{
    call([] {
        api.initDde(Counted(title).data(), onStatus, onIgnored, fetchAgainAndClose);
        api.dapiRegister(Counted(title).data());
        api.dapiGetAllText(Counted(title).data());
    });
    // One text: the nested fetch brought none.
    EXPECT_EQ(received.texts.size(), 1u);
    call([] { api.dapiGetAllText(Counted(title).data()); });
    // The second text shows that the nested KillDDE was refused as well, and that calls are taken
    // again once the callback has returned.
    EXPECT_EQ(received.texts.size(), 2u) << "the link is still open";
}

} // namespace
