// The three passes of the chat scan on their own, each over a chat's lines.

#include "chatpasses.h"
#include "chattestkit.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace hgs;
using namespace hgs::testing;

namespace {

using Chat = std::vector<std::u16string>;

// In the code page the second word is the single byte 0x8C, far from its code point U+0152, so a
// pass that widened bytes without decoding them would fail the rows that use this name.
const std::u16string kZoe = u"Zo\u00EB \u0152";
const ChatPasses kPasses(kCodePage);

// Widens one char at a time, which is right only because decimal digits are ASCII.
std::u16string number(int n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// One chat for the host pass: the host known before it, and what the pass should say of the
// announcements.
struct HostPassRow {
    const char* name;
    Chat chat;
    // The host known so far. With "_", the unset marker, even an announcement by "Hoggy" counts as
    // a new host.
    std::u16string hostname;
    std::ptrdiff_t announcementIndex;
    // No value means the host hasn't changed. An empty text is a value: the line ": " with the
    // announcement behind it has an empty speaker, who is a new host.
    std::optional<std::u16string> newHost;
};

std::vector<HostPassRow> hostPassRows()
{
    return {
        {"no announcement", {u"Hoggy: hello", confirmation(u"Hoggy", u"Bob")}, u"_", 0, {}},
        {"announcements of the known host: the last one's line",
         {announcement(u"Hoggy"), u"Pat: hi", announcement(u"Hoggy"), u"Pat: bye"},
         u"Hoggy",
         2,
         {}},
        {"the first speaker that differs ends the pass",
         {announcement(u"Hoggy"), u"Pat: hi", announcement(u"Sow"), announcement(u"Boar")},
         u"Hoggy",
         2,
         u"Sow"},
        {"announcement without a colon is passed over",
         {announcement(u"Hoggy"), kAnnouncement + u" now"},
         u"Hoggy",
         0,
         {}},
        {"announcement without a colon alone names no host",
         {kAnnouncement + u" now"},
         u"_",
         0,
         {}},
        {"announcement without a colon doesn't move the passes' start",
         {announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"),
          rollReport(u"Hoggy", u"3", u"5", u"2", u"15"), kAnnouncement},
         u"Hoggy",
         0,
         {}},
        {"speaker ends at the first colon, trimmed",
         {u"   Sow  : Boar: " + kAnnouncement},
         u"_",
         0,
         u"Sow"},
        {"spaces around the speaker don't count",
         {u"   Hoggy   : " + kAnnouncement + u"   "},
         u"_",
         0,
         u"Hoggy"},
        {"spaces inside the speaker count", {u"Hog gy: " + kAnnouncement}, u"Hoggy", 0, u"Hog gy"},
        {"speaker differing in case alone is a new host",
         {announcement(u"hoggy")},
         u"Hoggy",
         0,
         u"hoggy"},
        {"announcement by ESP: the prefix is part of the speaker",
         {u"ESP from Hoggy: " + kAnnouncement},
         u"_",
         0,
         u"ESP from Hoggy"},
        {"the empty speaker is a host", {u"Pat: hi", u": " + kAnnouncement}, u"_", 1, u""},
        {"an announcement broken by a line end is none",
         {u"Sow: Register now", u"for " + kAnnouncement.substr(17)},
         u"_",
         0,
         {}},
        {"announcement behind a line full of its last character",
         {u"Pat: " + std::u16string(3000, u'\u00D7'), u"Pat: H" + std::u16string(3000, u'\u00D7'),
          announcement(u"Sow")},
         u"_",
         2,
         u"Sow"},
        {"speaker in code page characters", {announcement(kZoe)}, u"Hoggy", 0, kZoe},
        {"the same speaker in code page characters is the known host",
         {announcement(kZoe)},
         kZoe,
         0,
         {}},
        {"a host the code page can't write is no speaker",
         {announcement(u"Hoggy?")},
         u"Hoggy\u4E00",
         0,
         u"Hoggy?"},
    };
}

TEST(ChatPasses, HostPass)
{
    for (const HostPassRow& row : hostPassRows()) {
        // The rows share one test body, so a failure names its row only through this trace.
        SCOPED_TRACE(row.name);
        const HostPassResult result = kPasses.hostPass(chatLines(row.chat), row.hostname);
        EXPECT_EQ(result.announcementIndex, row.announcementIndex);
        EXPECT_EQ(result.newHost, row.newHost);
    }
}

// One chat for the search for the player's name, with the line to start at and the host who must
// be named.
struct NameRow {
    const char* name;
    Chat chat;
    // First line searched. It may equal the number of lines, as in the last row, and then nothing
    // is found.
    std::ptrdiff_t from;
    std::u16string host;
    // No value when no confirmation fits; the empty text when one fits but ends at its marker.
    std::optional<std::u16string> playerName;
};

std::vector<NameRow> nameRows()
{
    // The host may stand anywhere in the line, even inside the name, as in "Bob of Hoggy's". The
    // name starts behind the first marker and runs to the line's end, so a second marker becomes
    // part of it. It is trimmed before it is compared with "_": "  _  " counts as unset, and the
    // search goes on to the next confirmation.
    return {
        {"the first confirmation that names the host",
         {confirmation(u"Zed", u"Ann"), confirmation(u"Hoggy", u"Bob"),
          confirmation(u"Hoggy", u"Carl")},
         0,
         u"Hoggy",
         u"Bob"},
        {"the first of two confirmations from the host",
         {confirmation(u"Hoggy", u"Bob"), confirmation(u"Hoggy", u"Carl")},
         0,
         u"Hoggy",
         u"Bob"},
        {"confirmations before the first line are skipped",
         {confirmation(u"Hoggy", u"Old"), announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")},
         1,
         u"Hoggy",
         u"Bob"},
        {"no confirmation names the host", {confirmation(u"Zed", u"Bob")}, 0, u"Hoggy", {}},
        {"a confirmation without the host's name before a report is ignored",
         {confirmation(u"Zed", u"Bob"), rollReport(u"Hoggy", u"3", u"5", u"2", u"15")},
         0,
         u"Hoggy",
         {}},
        {"the unset marker as the name waits for the next one",
         {confirmation(u"Hoggy", u"_"), confirmation(u"Hoggy", u"Bob")},
         0,
         u"Hoggy",
         u"Bob"},
        {"the unset marker alone gives no name",
         {confirmation(u"Hoggy", u"  _  ")},
         0,
         u"Hoggy",
         {}},
        {"spaces around the name don't count",
         {confirmation(u"Hoggy", u"   Bob B   ")},
         0,
         u"Hoggy",
         u"Bob B"},
        {"the host named anywhere in the line",
         {u"Zed: " + kConfirmation + u" Bob of Hoggy's"},
         0,
         u"Hoggy",
         u"Bob of Hoggy's"},
        {"the name behind the first marker, to the line's end",
         {u"Hoggy " + kNameMarker + u"Early: " + kConfirmation + u" Bob"},
         0,
         u"Hoggy",
         u"Early: " + kConfirmation + u" Bob"},
        {"a confirmation ending in the marker gives the empty name",
         {u"Hoggy: " + kConfirmation + u"   "},
         0,
         u"Hoggy",
         u""},
        {"name in code page characters", {confirmation(u"Hoggy", kZoe)}, 0, u"Hoggy", kZoe},
        {"a host the code page can't write names no confirmation",
         {confirmation(u"Hoggy?", u"Bob")},
         0,
         u"Hoggy\u4E00",
         {}},
        {"a first line behind the chat gives no name",
         {confirmation(u"Hoggy", u"Bob")},
         1,
         u"Hoggy",
         {}},
    };
}

TEST(ChatPasses, ConfirmedName)
{
    for (const NameRow& row : nameRows()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(kPasses.confirmedName(chatLines(row.chat), row.from, row.host), row.playerName);
    }
}

// A report gives its fields in the order pig, pig, result code, points; none when empty.
struct ReportRow {
    const char* name;
    Chat chat;
    std::ptrdiff_t from;
    // Four empty texts are not the same as no fields: they stand for a report that was found but
    // ends right behind its marker.
    std::vector<std::u16string> fields;
};

std::vector<ReportRow> reportRows()
{
    const std::u16string report = rollReport(u"Hoggy", u"3", u"5", u"2", u"15");
    // Repeats the values given to rollReport above; the two must change together.
    const std::vector<std::u16string> reported{u"3", u"5", u"2", u"15"};
    // The roll pass searches backwards in windows of 64 KiB; a report far back in the chat, and
    // one that the first window's border cuts through, are found all the same.
    Chat farBack{report};
    for (int i = 0; i < 5000; ++i)
        farBack.push_back(u"Pat: chatter " + number(i) + u", and so on");
    // The marker starts 16 bytes into the chat; the window ends at the chat's end, 65,559 bytes
    // on, so its border lies 7 bytes into the marker.
    const std::size_t fillerLength = 65559 - report.size() - 2;
    // The pigs and the result code are one character each at set places behind the marker: in
    // "3-PIG25-CO" the first pig is character 0 and the second character 6, and the line ends
    // before the code. Points take all the rest, a repeated marker included, and are trimmed. The
    // sender must match in case and be followed by a colon, so "esp from Hoggy:" and "ESP from
    // Hoggy " don't count.
    return {
        {"the last report from the host",
         {rollReport(u"Hoggy", u"1", u"1", u"0", u"20"), report, u"Pat: nice"},
         0,
         reported},
        {"a later report from anybody else doesn't count",
         {report, rollReport(u"Zed", u"4", u"4", u"1", u"99"),
          u"esp from Hoggy: " + rollFields(u"4", u"4", u"1", u"99"),
          u"ESP from Hoggy " + rollFields(u"4", u"4", u"1", u"99")},
         0,
         reported},
        {"reports before the first line are skipped", {report, announcement(u"Hoggy")}, 1, {}},
        {"indented, with spaces around the sender",
         {u"   ESP from   Hoggy  : " + rollFields(u"4", u"0", u"1", u"31") + u"   "},
         0,
         {u"4", u"0", u"1", u"31"}},
        {"fields behind the first marker",
         {u"ESP from Hoggy: " + rollFields(u"1", u"2", u"3", u"4 ") +
          rollFields(u"5", u"5", u"5", u"5")},
         0,
         {u"1", u"2", u"3", u"4 " + rollFields(u"5", u"5", u"5", u"5")}},
        {"a report that ends behind the marker has empty fields",
         {u"ESP from Hoggy: " + kRollMarker},
         0,
         {u"", u"", u"", u""}},
        {"fields behind the line's end are empty",
         {u"ESP from Hoggy: " + kRollMarker + u"3-PIG25-CO"},
         0,
         {u"3", u"5", u"", u""}},
        {"a space in a one-character field gives the empty text",
         {rollReport(u"Hoggy", u" ", u"5", u" ", u"  15  ")},
         0,
         {u"", u"5", u"", u"15"}},
        {"a report far back in a long chat", farBack, 0, reported},
        {"a report across a search window's border",
         {report, u"Pat: " + std::u16string(fillerLength - 5, u'x')},
         0,
         reported},
        {"points in code page characters",
         {rollReport(u"Hoggy", u"0", u"6", u"2", kZoe)},
         0,
         {u"0", u"6", u"2", kZoe}},
    };
}

TEST(ChatPasses, LastRollReport)
{
    for (const ReportRow& row : reportRows()) {
        SCOPED_TRACE(row.name);
        const std::optional<RollReport> report =
            kPasses.lastRollReport(chatLines(row.chat), row.from, u"Hoggy");
        // Checks both ways, a report missed and one found where none should be. A mismatch ends
        // the whole test, so later rows don't run.
        ASSERT_EQ(report.has_value(), !row.fields.empty());
        if (report) {
            // The inner parentheses keep the macro from splitting the braced list at its commas.
            EXPECT_EQ((std::vector<std::u16string>{report->firstPig, report->secondPig,
                                                   report->resultCode, report->points}),
                      row.fields);
        }
    }
}

} // namespace
