// The frame codec: every kind round trips in pieces of any size, the layout is the one the header
// draws, and every bad frame is caught before anything is taken from it.

#include "wirecodec.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using hgs::wire::encodeFrame;
using hgs::wire::Frame;
using hgs::wire::FrameReader;
using hgs::wire::Kind;
using hgs::wire::kMaxBodyBytes;
using hgs::wire::kMaxTextBytes;

// The 256 byte values in order, so NUL, line ends and bytes above 7F all pass through a text
// field.
std::string allBytes()
{
    std::string bytes;
    // The counter is an int because a char could not reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(char(i));
    return bytes;
}

// A refused frame is recorded as a failure, but the test goes on with whatever `out` holds.
std::string encoded(const Frame& frame)
{
    std::string out;
    EXPECT_TRUE(encodeFrame(frame, out));
    return out;
}

// Builds the number lowest byte first by shifts, so the expected layout depends neither on the
// codec under test nor on the machine's byte order: 6 becomes 06 00 00 00.
std::string u32(std::uint32_t value)
{
    return {char(value & 0xFF), char(value >> 8 & 0xFF), char(value >> 16 & 0xFF),
            char(value >> 24 & 0xFF)};
}

class RoundTrip : public testing::TestWithParam<Frame> {};

TEST_P(RoundTrip, WholeAndByteByByte)
{
    const std::string bytes = encoded(GetParam());
    // Whole, one byte at a time, and in threes, which cut across the four-byte fields. The ten
    // bytes of a "6" status come as 3, 3, 3 and 1.
    for (const std::size_t piece : {bytes.size(), std::size_t(1), std::size_t(3)}) {
        FrameReader reader;
        Frame back;
        std::size_t given = 0;
        FrameReader::Result result = FrameReader::Result::NeedMore;
        // Stops at the first result other than NeedMore, so `given` tells afterwards how many
        // bytes the reader had when it answered.
        while (result == FrameReader::Result::NeedMore && given < bytes.size()) {
            const std::size_t size = std::min(piece, bytes.size() - given);
            reader.append(bytes.data() + given, size);
            given += size;
            result = reader.next(back);
        }
        ASSERT_EQ(result, FrameReader::Result::Frame) << "pieces of " << piece;
        EXPECT_EQ(back, GetParam());
        EXPECT_EQ(given, bytes.size()) << "the frame came before its last byte";
        EXPECT_EQ(reader.pending(), 0u);
        // A frame is handed out once: with its bytes used up, the reader asks for more instead of
        // giving it again.
        EXPECT_EQ(reader.next(back), FrameReader::Result::NeedMore);
    }
}

// As the card reads: more room asked for than the bytes that come into it.
TEST_P(RoundTrip, ReadIntoTheReadersRoom)
{
    // The second frame makes pieces straddle the border between two frames, so the reader has to
    // keep the start of the next frame while it hands out the first.
    const std::string bytes = encoded(GetParam()) + encoded({Kind::CallEnd, {7}, {}});
    FrameReader reader;
    std::vector<Frame> frames;
    for (std::size_t given = 0; given < bytes.size();) {
        const std::size_t size = std::min<std::size_t>(5, bytes.size() - given);
        // Room for 64 bytes is asked for and at most 5 are filled. commit() then tells the reader
        // how many really came; the unused room must not be read as frame bytes.
        std::memcpy(reader.space(64), bytes.data() + given, size);
        reader.commit(size);
        given += size;
        // Takes frames until the reader wants more, and leaves a part of the next frame inside it
        // for the following piece.
        for (Frame frame; reader.next(frame) == FrameReader::Result::Frame;)
            frames.push_back(frame);
    }
    EXPECT_EQ(frames, (std::vector<Frame>{GetParam(), Frame{Kind::CallEnd, {7}, {}}}));
}

// The values sit at the edges: no fields at all, an empty text, a lone NUL, every byte value, and
// the smallest int, written as a subtraction because 2147483648 does not fit an int. The text with
// a NUL inside is given its length, 11, or it would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, RoundTrip,
    testing::Values(Frame{Kind::InitDde, {}, {"HGS_Player"}}, Frame{Kind::DapiRegister, {}, {""}},
                    Frame{Kind::DapiGetAllText, {}, {"HGS_Player"}},
                    Frame{Kind::DapiCommunicate, {2}, {"HGS_Player", allBytes(), allBytes()}},
                    Frame{Kind::DapiUnregister, {}, {"HGS_Player"}}, Frame{Kind::KillDde, {}, {}},
                    Frame{Kind::Hello, {2, 63, 67108864}, {"Z:\\wadapi.dll"}},
                    Frame{Kind::Status, {}, {"6"}},
                    Frame{Kind::Ignored, {-2147483647 - 1}, {"a", std::string(1, '\0')}},
                    Frame{Kind::Text, {}, {std::string("line\r\n\x1A\0end", 11)}},
                    Frame{Kind::CallEnd, {-1}, {}},
                    Frame{Kind::CommunicateEnd, {0}, {"Truffle", ""}},
                    Frame{Kind::TextInArea, {65536, 1190170}, {}}));

TEST(WireLayout, StatusFrameIsLengthKindCountBytes)
{
    // The length leaves out its own four bytes: one for the kind, four for the text's count and
    // one for "6" make 6.
    EXPECT_EQ(encoded({Kind::Status, {}, {"6"}}), u32(6) + "\x41" + u32(1) + "6");
    // A number has no count before it, so the body is 1 + 4 = 5 bytes; -2 goes out in two's
    // complement as FFFFFFFE.
    EXPECT_EQ(encoded({Kind::CallEnd, {-2}, {}}), u32(5) + "\x44" + u32(0xFFFFFFFE));
}

TEST(WireLayout, TextHeadAndTextAreTheWholeFrame)
{
    const std::string text = allBytes();
    // The head already counts the text that follows it, so head and raw text together must equal
    // the frame encoded in one go.
    EXPECT_EQ(hgs::wire::textFrameHead(Kind::Text, text.size()) + text,
              encoded({Kind::Text, {}, {text}}));
    EXPECT_EQ(hgs::wire::textFrameHead(Kind::Status, 0), encoded({Kind::Status, {}, {""}}));
    // An empty head is the refusal, here for a kind that carries more than one text, and below for
    // a text one byte past the bound.
    EXPECT_EQ(hgs::wire::textFrameHead(Kind::Ignored, 1), "");
    EXPECT_EQ(hgs::wire::textFrameHead(Kind::Text, kMaxTextBytes + 1), "");
}

TEST(WireLayout, FramesFollowEachOtherInOneStream)
{
    const std::string bytes = encoded({Kind::Status, {}, {"6"}}) +
                              encoded({Kind::Text, {}, {"chat"}}) +
                              encoded({Kind::CallEnd, {0}, {}});
    FrameReader reader;
    // All three frames arrive in one append; each next() takes just one of them, in the order they
    // were written.
    reader.append(bytes.data(), bytes.size());
    Frame frame;
    for (const Kind kind : {Kind::Status, Kind::Text, Kind::CallEnd}) {
        ASSERT_EQ(reader.next(frame), FrameReader::Result::Frame);
        EXPECT_EQ(frame.kind, kind);
    }
    EXPECT_EQ(reader.next(frame), FrameReader::Result::NeedMore);
}

struct BadStream {
    // Also becomes the test's name, where GoogleTest takes only letters, digits and underscores.
    const char* name;
    std::string bytes;
    FrameReader::Result result;
    const char* error; // part of the reason, for a malformed one
};

class BadFrames : public testing::TestWithParam<BadStream> {};

TEST_P(BadFrames, AreCaughtBeforeTheyAreTaken)
{
    FrameReader reader;
    reader.append(GetParam().bytes.data(), GetParam().bytes.size());
    Frame frame;
    EXPECT_EQ(reader.next(frame), GetParam().result);
    // A row that only needs more bytes has an empty `error`, which find() meets at position 0 in
    // any string, so this check has effect for the malformed rows alone.
    EXPECT_NE(reader.error().find(GetParam().error), std::string::npos) << reader.error();
    if (GetParam().result == FrameReader::Result::Malformed) {
        // The stream stays broken, whatever comes after.
        const std::string good = encoded({Kind::CallEnd, {0}, {}});
        reader.append(good.data(), good.size());
        EXPECT_EQ(reader.next(frame), FrameReader::Result::Malformed);
    }
}

// Ten bytes in all: the table cuts it after 3, inside the length, and after 8, inside the text's
// count.
const std::string kStatus6 = u32(6) + "\x41" + u32(1) + "6";

// Each malformed row breaks one rule and keeps the rest in order, so the reason can be told apart.
// In "oversized_count" the body's 7 bytes are kind, count and "ab", yet the count says 3; in
// "field_cut_short" only two of a number's four bytes lie inside the body.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFrames,
    testing::Values(
        BadStream{"truncated_length", kStatus6.substr(0, 3), FrameReader::Result::NeedMore, ""},
        BadStream{"truncated_body", kStatus6.substr(0, 8), FrameReader::Result::NeedMore, ""},
        BadStream{"empty_body", u32(0), FrameReader::Result::Malformed, "empty frame"},
        // Refused from its four length bytes alone, long before that much has come.
        BadStream{"body_past_the_bound", u32(kMaxBodyBytes + 1), FrameReader::Result::Malformed,
                  "more than the"},
        BadStream{"unknown_kind", u32(1) + "\x7F", FrameReader::Result::Malformed,
                  "unknown frame kind 127"},
        BadStream{"request_kind_zero", u32(1) + std::string(1, '\0'),
                  FrameReader::Result::Malformed, "unknown frame kind 0"},
        BadStream{"text_count_past_the_bound", u32(5) + "\x41" + u32(kMaxTextBytes + 1),
                  FrameReader::Result::Malformed, "text of 67108865 bytes"},
        BadStream{"oversized_count", u32(7) + "\x41" + u32(3) + "ab",
                  FrameReader::Result::Malformed, "past the end of its frame"},
        BadStream{"field_cut_short", u32(3) + "\x44" + std::string(2, '\0'),
                  FrameReader::Result::Malformed, "inside a field"},
        BadStream{"bytes_after_the_fields", u32(6) + "\x44" + u32(0) + "x",
                  FrameReader::Result::Malformed, "longer than its fields"}),
    [](const testing::TestParamInfo<BadStream>& info) { return std::string(info.param.name); });

TEST(WireEncode, RefusesFramesThatDoNotFitTheirKind)
{
    // One string serves all the refusals, so the check for emptiness below shows that none of them
    // left a part of a frame behind.
    std::string out;
    // This kind takes three texts, as in the round trip above; two are refused.
    EXPECT_FALSE(encodeFrame({Kind::DapiCommunicate, {2}, {"title", "target"}}, out));
    EXPECT_FALSE(encodeFrame({Kind::CallEnd, {}, {}}, out));
    EXPECT_FALSE(encodeFrame({Kind::Status, {}, {"6", "7"}}, out));
    EXPECT_FALSE(encodeFrame({Kind(0x7F), {}, {}}, out));
    EXPECT_FALSE(encodeFrame({Kind::Text, {}, {std::string(kMaxTextBytes + 1, 'x')}}, out));
    EXPECT_TRUE(out.empty());
    // The bound itself is still allowed; only the byte beyond it is refused.
    EXPECT_TRUE(encodeFrame({Kind::Text, {}, {std::string(kMaxTextBytes, 'x')}}, out));
}

} // namespace
