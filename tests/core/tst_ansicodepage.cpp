// The code page of the library's texts on a system without an ANSI code page: Windows-1252 by the
// core's own table, byte for byte.

#include "ansicodepage.h"

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace {

const hgs::Windows1252 kCodePage;

std::string everyByte()
{
    std::string bytes(256, '\0');
    // Counted in an int, as a char could not reach 256 to end the loop.
    for (int i = 0; i < 256; ++i)
        bytes[std::size_t(i)] = char(i);
    return bytes;
}

// A text of the card, its bytes.
struct Conversion {
    const char* name;
    std::u16string text;
    std::string bytes;
};

// GoogleTest finds this by the argument's type and shows the row's name in place of its raw bytes.
void PrintTo(const Conversion& conversion, std::ostream* out)
{
    *out << conversion.name;
}

std::string nameOf(const testing::TestParamInfo<Conversion>& info)
{
    std::string name;
    // GoogleTest takes only letters, digits and underscores in a test name, so "roll-report
    // marker" becomes "roll_report_marker". The cast matters because isalnum is undefined for a
    // negative char.
    for (const char c : std::string(info.param.name))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    return name;
}

TEST(Windows1252, EveryByteRoundTrips)
{
    const std::string bytes = everyByte();
    const std::u16string text = kCodePage.decode(bytes);
    // One UTF-16 unit for each byte, including those that Windows-1252 leaves unassigned; the way
    // back then shows that no two bytes share a character.
    ASSERT_EQ(text.size(), 256u);
    EXPECT_EQ(kCodePage.encode(text), bytes);
}

class Unmappable : public testing::TestWithParam<Conversion> {};

TEST_P(Unmappable, GoesOutAsQuestionMark)
{
    EXPECT_EQ(kCodePage.encode(GetParam().text), GetParam().bytes);
    // The exact conversion refuses the whole text where encode() puts a mark, so a caller can tell
    // a loss from a real "?".
    EXPECT_EQ(kCodePage.encodeExactly(GetParam().text), std::nullopt);
}

// The last row puts the pair's halves at units 31 and 32, on either side of a 32-unit block's
// edge; it still has to give one mark, and the "z" behind it must not be lost.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, Unmappable,
    testing::Values(
        Conversion{"CJK", u"a\u4E00b", "a?b"},
        Conversion{"C1 control 0x80 (the byte is the euro sign)", u"\u0080", "?"},
        Conversion{"outside the BMP: one character, one mark", u"x\U0001F600y", "x?y"},
        Conversion{"lone surrogate", std::u16string{u'x', char16_t(0xD800), u'y'}, "x?y"},
        Conversion{"after a long ASCII run", std::u16string(40, u'a') + u"\u2603",
                   std::string(40, 'a') + "?"},
        Conversion{"surrogate pair across a block boundary",
                   std::u16string(31, u'a') + u"\U0001F600" + u"z", std::string(31, 'a') + "?z"}),
    nameOf);

class Literal : public testing::TestWithParam<Conversion> {};

TEST_P(Literal, RoundTrips)
{
    EXPECT_EQ(kCodePage.encode(GetParam().text), GetParam().bytes);
    EXPECT_EQ(kCodePage.decode(GetParam().bytes), GetParam().text);
    // Compared with an optional, so a refusal fails here too.
    EXPECT_EQ(kCodePage.encodeExactly(GetParam().text), GetParam().bytes);
}

// Some bytes are spelled in hex throughout because a hex escape takes in every hex digit that
// follows: an "e" written plainly after \xAE would become part of it.
INSTANTIATE_TEST_SUITE_P(
    Windows1252, Literal,
    testing::Values(
        Conversion{"roll", u"\u0152ROLLthepigs\u0153",
                   "\x8C\x52\x4F\x4C\x4C\x74\x68\x65\x70\x69\x67\x73\x9C"},
        Conversion{"pass", u"\u0152HOGsnort\u0153", "\x8C\x48\x4F\x47\x73\x6E\x6F\x72\x74\x9C"},
        Conversion{"register", u"\u00AEegister\u00B5 plz\u00AF",
                   "\xAE\x65\x67\x69\x73\x74\x65\x72\xB5\x20\x70\x6C\x7A\xAF"},
        Conversion{"announcement", u"Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7",
                   "Register now for \xD7H\xD6GSN\xD6RT\xD7"},
        Conversion{"confirmation",
                   u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ You're Registered. "
                   u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ \u00DD\u00D4\u00D9\u00F7",
                   "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. "
                   "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ \xDD\xD4\xD9\xF7"},
        Conversion{"roll-report marker", u"h\u00F5g\u0161\u00F1\u00F5rt\u00F8PIG1\u00F8",
                   "\x68\xF5\x67\x9A\xF1\xF5\x72\x74\xF8\x50\x49\x47\x31\xF8"},
        Conversion{"ESP prefix", u"ESP from ", "ESP from "},
        // A real "?" is a character of the code page like any other.
        Conversion{"question mark", u"who?", "who?"}, Conversion{"empty", u"", ""}),
    nameOf);

// The conversion may work in chunks; a long text that mixes every kind of character, at every
// distance from a chunk boundary, has to come out as converting one character at a time does.
TEST(Windows1252, LongMixedTextMatchesCharacterByCharacter)
{
    // The expected bytes come from decoding single bytes, so the encoder under test has no part in
    // them. A character missing from this map has no byte.
    std::map<char32_t, char> byteOf;
    for (int b = 0; b < 256; ++b)
        byteOf.emplace(kCodePage.decode(std::string(1, char(b))).at(0), char(b));

    // The last three have no byte and must come out as marks; 0x1F600 also takes two units, which
    // shifts what follows against the chunks.
    const char32_t kinds[] = {u'a',   u' ',   u'\r',  0xE9,   0xF8,   0x0152,
                              0x0161, 0x20AC, 0x0081, 0x0080, 0x4E00, 0x1F600};
    // A fixed seed gives the same text on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::u16string text;
    std::string expected;
    for (int i = 0; i < 20000; ++i) {
        // Mostly ASCII, as chat is, with runs of other characters.
        const char32_t c =
            random() % 4 ? char32_t(u'a' + random() % 26) : kinds[random() % std::size(kinds)];
        if (c > 0xFFFF) {
            // Splits the character into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose
            // upper bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
            text.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            text.push_back(char16_t(c));
        }
        const auto found = byteOf.find(c);
        // One byte for each character, not for each unit: a pair adds two units to the text but a
        // single mark here.
        expected.push_back(found == byteOf.end() ? '?' : found->second);
    }
    EXPECT_EQ(kCodePage.encode(text), expected);

    // The length is no multiple of 16 or 32: blocks of either size leave a tail of 11 bytes, so
    // the end of the conversion is tried as well.
    std::string bytes(20011, '\0');
    std::u16string decoded;
    for (char& b : bytes) {
        // About one byte in three is drawn from all 256 values, zero included.
        b = char(random() % 3 ? 'a' + random() % 26 : random() % 256);
        // Decoded alone, a byte meets no chunk boundary, which makes this the reference for the
        // long conversion.
        decoded += kCodePage.decode(std::string(1, b));
    }
    EXPECT_EQ(kCodePage.decode(bytes), decoded);
}

} // namespace
