// The chat capture over a fake scratch file: what it hands the file, the lines it finds in what
// the file gives back, and what a failure of the file leaves.

#include "chatcapture.h"
#include "chattestkit.h"
#include "fakescratchfile.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace hgs;
using namespace hgs::testing;

namespace {

using Lines = std::vector<std::u16string>;

ChatText chatOf(std::string_view bytes)
{
    ChatText text(u"", kCodePage);
    text.assign(bytes);
    return text;
}

struct LinesRow {
    const char* name;
    std::string chat;
    Lines expected;
};

std::vector<LinesRow> linesRows()
{
    std::string everyLength;
    Lines everyLengthLines;
    for (int length = 1; length <= 20; ++length) {
        everyLength +=
            std::string(std::size_t(length), char('a' + length)) + (length % 3 ? "\r\n" : "\r");
        everyLengthLines.push_back(std::u16string(std::size_t(length), char16_t(u'a' + length)));
    }
    return {
        {"CR LF line ends", "one\r\ntwo\r\n", {u"one", u"two"}},
        {"last line without a line end", "one\r\ntwo", {u"one", u"two"}},
        {"empty text", "", {}},
        {"blank and spaces-only lines dropped", "\r\n   \r\none\r\n\r\n  ", {u"one"}},
        {"tab line kept", "\t\r\none", {u"\t", u"one"}},
        {"spaces around a line kept", "  one  \r\n", {u"  one  "}},
        {"LF alone is part of the line", "one\ntwo\nthree\n", {u"one\ntwo\nthree\n"}},
        {"CR alone ends a line", "one\rtwo", {u"one", u"two"}},
        {"only the first LF behind a CR is line end", "one\r\n\ntwo", {u"one", u"\ntwo"}},
        {"CR CR LF", "one\r\r\ntwo", {u"one", u"two"}},
        {"ends with a lone CR", "one\r", {u"one"}},
        {"ends with CR LF LF", "one\r\n\n", {u"one", u"\n"}},
        {"line ends at every distance", everyLength, everyLengthLines},
        {"code page characters", "\x8C\x9C \xE9\x9A", {u"\u0152\u0153 \u00E9\u0161"}},
    };
}

TEST(ChatCapture, LinesOfTheChat)
{
    for (const LinesRow& row : linesRows()) {
        SCOPED_TRACE(row.name);
        FakeScratchFile scratch;
        ChatLines lines;
        const ChatText delivered = chatOf(row.chat);
        EXPECT_EQ(delivered.bytes(), row.chat);
        EXPECT_EQ(captureChat(scratch, delivered, lines), std::nullopt);
        EXPECT_EQ(linesOf(lines), row.expected);
        // The scratch file is handed the text as delivered.
        EXPECT_EQ(scratch.content, row.chat + "\r\n");

        // The same text put into worldsawaytext without a delivery goes the long way through
        // the code page, and comes out the same.
        const ChatText undelivered(kCodePage.decode(row.chat), kCodePage);
        EXPECT_EQ(undelivered.bytes(), row.chat);
        FakeScratchFile again;
        ChatLines linesAgain;
        EXPECT_EQ(captureChat(again, undelivered, linesAgain), std::nullopt);
        EXPECT_EQ(linesOf(linesAgain), row.expected);
        EXPECT_EQ(again.content, row.chat + "\r\n");
    }
}

TEST(ChatCapture, TheStartTextIsOneLine)
{
    FakeScratchFile scratch;
    ChatLines lines;
    EXPECT_EQ(captureChat(scratch, ChatText(u"Text1", kCodePage), lines), std::nullopt);
    EXPECT_EQ(linesOf(lines), Lines{u"Text1"});
    EXPECT_EQ(scratch.content, "Text1\r\n");
}

// The card reuses its buffers from one scan to the next: a chat that grows far beyond the last
// one, and one that shrinks again, each come out whole.
TEST(ChatCapture, ChatsThatGrowAndShrink)
{
    Lines longChat;
    for (int i = 0; i < 20000; ++i) {
        const std::string digits = std::to_string(i);
        longChat.push_back(u"Pat: line " + std::u16string(digits.begin(), digits.end()));
    }
    FakeScratchFile scratch;
    ChatText text(u"", kCodePage);
    ChatLines lines;
    for (const Lines& chat : {Lines{u"one"}, longChat, Lines{u"two", u"three"}, longChat}) {
        const std::string bytes = chatText(chat);
        text.assign(bytes);
        EXPECT_EQ(captureChat(scratch, text, lines), std::nullopt);
        EXPECT_EQ(linesOf(lines), chat);
        EXPECT_EQ(text.bytes(), bytes);
    }
}

// A failed write leaves the lines of the last chat; a failed read leaves no lines of either.
TEST(ChatCapture, AFailureSaysWhy)
{
    for (const auto failing : {FakeScratchFile::Failing::Write, FakeScratchFile::Failing::Read}) {
        const bool atWrite = failing == FakeScratchFile::Failing::Write;
        SCOPED_TRACE(atWrite ? "write" : "read");
        FakeScratchFile scratch;
        ChatLines lines;
        ASSERT_EQ(captureChat(scratch, chatOf("old\r\nchat"), lines), std::nullopt);

        scratch.failing = failing;
        const std::optional<std::u16string> failure =
            captureChat(scratch, chatOf("the new\r\nchat"), lines);

        EXPECT_EQ(failure, atWrite ? u"Could not write the scratch file"
                                   : u"Could not read the scratch file");
        EXPECT_EQ(linesOf(lines), atWrite ? (Lines{u"old", u"chat"}) : Lines{});
        EXPECT_EQ(scratch.writes, 2);
    }
}

} // namespace
