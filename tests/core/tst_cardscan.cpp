// The card's scan of the chat: what the card makes of what the passes find, scan after scan.
// The passes' own cases, the speaker's, the name's and the report's, are tested on the passes
// (tst_chatpasses.cpp).

#include "cardrig.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace hgs;
using namespace hgs::testing;

namespace {

using Texts = std::vector<std::u16string>;

// Expected whenever a scan stores a host other than the one it started with; the switch from A to
// B brings it as much as the first host does.
const std::u16string kRegistered = u"registered";
const std::u16string kNoHost = u"No Host Detected!";
// Equal to the roll fields of a fresh card, so a row that expects these values shows that the scan
// took nothing from a report.
const Texts kStartFields{u"0", u"0", u"0", u"0"};

// The roll fields of the card's state, in the order pig, pig, result code, points.
Texts fieldsOf(const CardState& state)
{
    return {state.report.firstPig, state.report.secondPig, state.report.resultCode,
            state.report.points};
}

TEST(CardScan, StartState)
{
    CardRig rig;
    const CardState& state = rig.card.state();
    EXPECT_EQ(state.host, u"_");
    EXPECT_EQ(state.playerName, u"_");
    Texts all = fieldsOf(state);
    // The total and the current roll join the four report fields, which makes the six zeros
    // compared next.
    all.insert(all.end(), {state.totalPoints, state.currentRoll});
    EXPECT_EQ(all, Texts(6, u"0"));
    EXPECT_TRUE(state.chatLines.isEmpty());
    EXPECT_EQ(state.chatText.bytes(), "Text1");
    EXPECT_TRUE(!state.firstPigPicture && !state.secondPigPicture);
}

// One scan over a chat, from a given host and player name.
struct Scan {
    // Becomes the test's name suffix, so it must be unique among the rows and hold just letters,
    // digits and underscores.
    const char* name;
    Texts chat;
    std::u16string hostBefore;
    std::u16string nameBefore;
    std::u16string hostAfter;
    std::u16string nameAfter;
    // The whole list is compared, in order; an empty one demands a silent scan.
    Texts messages;
    Texts fields;
    // True where the scan gets as far as showing the roll. That needs a host and a name but no
    // report: with both known, even an empty chat sets the picture while the fields stay at 0.
    bool displayed;
};

// Each row runs as a test with a rig of its own, so no host, name or message passes from one row
// to the next.
class OneScan : public ::testing::TestWithParam<Scan> {};

TEST_P(OneScan, Scans)
{
    const Scan& row = GetParam();
    // The rig is built from this state, so the name has to be put in before the rig is made.
    CardState start = withHost(row.hostBefore);
    start.playerName = row.nameBefore;
    CardRig rig(start);
    rig.library.chatText = chatText(row.chat);

    rig.card.update();
    const CardState& state = rig.card.state();

    EXPECT_EQ(state.host, row.hostAfter);
    EXPECT_EQ(state.playerName, row.nameAfter);
    EXPECT_EQ(rig.screen.messages, row.messages);
    EXPECT_EQ(fieldsOf(state), row.fields);
    EXPECT_EQ(state.firstPigPicture.has_value(), row.displayed);
}

// The arguments after the speaker come back in the order of fieldsOf, so these numbers and
// kReported must change together.
const std::u16string kReport = rollReport(u"Hoggy", u"3", u"5", u"2", u"15");
const Texts kReported{u"3", u"5", u"2", u"15"};

// The rows follow the order of a scan. A new host ends it with a message, and so does having no
// host at all; a missing name ends it silently; otherwise the roll is shown. The text "_" stands
// for not known yet, while an empty text counts as known. That is why an empty host still reaches
// the name pass and matches Zed's line, since an empty text is found in any line.
INSTANTIATE_TEST_SUITE_P(
    Card, OneScan,
    ::testing::Values(
        // Host detection.
        Scan{"new_host_ends_the_scan_before_the_name_and_the_roll",
             {announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"), kReport},
             u"_",
             u"_",
             u"Hoggy",
             u"_",
             {kRegistered},
             kStartFields,
             false},
        Scan{"no_announcement_and_no_host",
             {confirmation(u"Hoggy", u"Bob"), kReport},
             u"_",
             u"_",
             u"_",
             u"_",
             {kNoHost},
             kStartFields,
             false},
        Scan{"empty_chat_and_no_host", {}, u"_", u"_", u"_", u"_", {kNoHost}, kStartFields, false},
        Scan{"empty_chat_with_host_and_name_display_fields_kept",
             {},
             u"Hoggy",
             u"Bob",
             u"Hoggy",
             u"Bob",
             {},
             kStartFields,
             true},
        Scan{"announcement_by_the_stored_host_is_silent",
             {announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"), kReport},
             u"Hoggy",
             u"_",
             u"Hoggy",
             u"Bob",
             {},
             kReported,
             true},
        Scan{"two_speakers_first_that_differs_from_A",
             {announcement(u"A"), announcement(u"B")},
             u"A",
             u"_",
             u"B",
             u"_",
             {kRegistered},
             kStartFields,
             false},
        Scan{"two_speakers_first_that_differs_from_B",
             {announcement(u"A"), announcement(u"B")},
             u"B",
             u"_",
             u"A",
             u"_",
             {kRegistered},
             kStartFields,
             false},
        Scan{"empty_host_is_known_and_in_every_line",
             {u": " + kAnnouncement, u"Zed: " + kConfirmation + u" Bob",
              rollReport(u"", u"1", u"2", u"0", u"9")},
             u"",
             u"_",
             u"",
             u"Bob",
             {},
             {u"1", u"2", u"0", u"9"},
             true},
        // Where the name pass and the roll pass start.
        Scan{"lines_before_the_last_announcement_are_ignored",
             {confirmation(u"Hoggy", u"Old"), rollReport(u"Hoggy", u"1", u"1", u"2", u"5"),
              announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob"), kReport},
             u"Hoggy",
             u"_",
             u"Hoggy",
             u"Bob",
             {},
             kReported,
             true},
        Scan{"report_only_before_the_last_announcement_fields_kept",
             {kReport, announcement(u"Hoggy")},
             u"Hoggy",
             u"Bob",
             u"Hoggy",
             u"Bob",
             {},
             kStartFields,
             true},
        Scan{"no_announcement_any_more_passes_start_at_line_0",
             {confirmation(u"Hoggy", u"Bob"), kReport},
             u"Hoggy",
             u"_",
             u"Hoggy",
             u"Bob",
             {},
             kReported,
             true},
        // The name pass.
        Scan{"no_confirmation_ends_silently",
             {announcement(u"Hoggy"), kReport},
             u"Hoggy",
             u"_",
             u"Hoggy",
             u"_",
             {},
             kStartFields,
             false},
        Scan{"a_stored_name_is_never_replaced",
             {confirmation(u"Hoggy", u"Carl")},
             u"Hoggy",
             u"Bob",
             u"Hoggy",
             u"Bob",
             {},
             kStartFields,
             true},
        Scan{"confirmation_ending_in_the_marker_gives_the_empty_name",
             {u"Hoggy: " + kConfirmation, kReport},
             u"Hoggy",
             u"_",
             u"Hoggy",
             u"",
             {},
             kReported,
             true}),
    [](const ::testing::TestParamInfo<Scan>& info) { return info.param.name; });

// The chat stays the same, yet the host alternates, because a scan takes the first announcer that
// differs from the stored host. From "_" that is A; with A stored, A's line is passed over and B
// is taken; with B stored, A's line differs again.
TEST(CardScan, SuccessiveScansSwitchBetweenTwoSpeakers)
{
    CardRig rig;
    rig.library.chatText = chatText({announcement(u"A"), announcement(u"B")});
    Texts hosts;
    for (int i = 0; i < 4; ++i) {
        rig.card.update();
        hosts.push_back(rig.card.state().host);
    }
    // The extra parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(hosts, (Texts{u"A", u"B", u"A", u"B"}));
    EXPECT_EQ(rig.screen.messages, Texts(4, kRegistered));
}

TEST(CardScan, NameKeptAcrossScansAndHostChange)
{
    CardRig rig;
    rig.library.chatText = chatText({announcement(u"Hoggy"), confirmation(u"Hoggy", u"Bob")});
    rig.card.update(); // learns the host
    rig.card.update(); // learns the name
    EXPECT_EQ(rig.card.state().playerName, u"Bob");

    // The new chat offers another name, Carl, to show that the stored Bob outlives a change of
    // host.
    rig.library.chatText = chatText({announcement(u"Sow"), confirmation(u"Sow", u"Carl"),
                                     rollReport(u"Sow", u"2", u"2", u"1", u"40")});
    // This scan registers Sow and stops there; the next one keeps Bob, passes over Carl and reads
    // the report, which takes the total from 0 to 40.
    rig.card.update();
    rig.card.update();
    EXPECT_EQ(rig.card.state().host, u"Sow");
    EXPECT_EQ(rig.card.state().playerName, u"Bob");
    EXPECT_EQ(rig.card.state().totalPoints, u"40");
}

// Digits are ASCII, so widening them one by one gives the right UTF-16 text.
std::u16string number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Line positions are not limited to 16 bits: the announcement, the confirmation and the latest
// report all stand beyond line 32,767.
TEST(CardScan, ScanCoversEveryLine)
{
    Texts chat;
    // These reports are valid but stand before the announcement, so they must be ignored. Their
    // points equal their line numbers, so a wrong pick shows which line was read.
    for (int i = 0; i < 40000; ++i)
        chat.push_back(rollReport(u"Hoggy", u"1", u"1", u"2", number(i)));
    chat.push_back(announcement(u"Hoggy"));
    chat.push_back(confirmation(u"Hoggy", u"Bob"));
    for (int i = 0; i < 40000; ++i)
        chat.push_back(u"Someone: chatter " + number(i));
    chat.push_back(rollReport(u"Hoggy", u"3", u"5", u"2", u"77"));
    // With the host already stored, a single scan gets through to the name and the roll instead of
    // ending at the registration.
    CardRig rig(withHost(u"Hoggy"));
    rig.library.chatText = chatText(chat);

    rig.card.update();

    EXPECT_EQ(rig.card.state().chatLines.count(), std::ptrdiff_t(chat.size()));
    EXPECT_EQ(rig.card.state().playerName, u"Bob");
    EXPECT_EQ(fieldsOf(rig.card.state()), (Texts{u"3", u"5", u"2", u"77"}));
    EXPECT_EQ(rig.card.state().currentRoll, u"77");
}

} // namespace
