// The card's text rules, applied to the chat's bytes in the code page.

#include "ansicodepage.h"
#include "textrules.h"

#include <gtest/gtest.h>
#include <string>

using namespace hgs;

namespace {

// Shared by the tests here through bytes(); the rules under test see what this code page makes of
// a row, not its UTF-16.
const Windows1252 kCodePage;

std::string bytes(std::u16string_view text)
{
    return kCodePage.encode(text);
}

// The position counts from 1, which leaves 0 free to mean that the needle is not there.
struct PositionRow {
    const char* name;
    std::u16string haystack;
    std::u16string needle;
    std::ptrdiff_t expected;
};

// An empty needle is found at 1 in "abc" but at 0 in the empty text, so the text's length decides.
const PositionRow kPositions[] = {
    {"first occurrence, 1-based", u"a:b:c", u":", 2},
    {"at the start", u"abc", u"ab", 1},
    {"not there", u"abc", u"x", 0},
    {"case matters", u"ESP from", u"esp", 0},
    {"longer than the text", u"ab", u"abc", 0},
    {"empty needle in a text", u"abc", u"", 1},
    {"empty needle in the empty text", u"", u"", 0},
    {"needle in the empty text", u"", u"a", 0},
};

TEST(TextRules, Position)
{
    for (const PositionRow& row : kPositions) {
        SCOPED_TRACE(row.name);
        const std::string haystack = bytes(row.haystack);
        const std::string needle = bytes(row.needle);
        EXPECT_EQ(text::position(haystack, needle), row.expected);
        // Must agree with position() on every row: an empty text does not even contain the empty
        // needle.
        EXPECT_EQ(text::contains(haystack, needle), row.expected != 0);
    }
}

struct TrimRow {
    const char* name;
    std::u16string text;
    std::u16string expected;
};

const TrimRow kTrims[] = {
    {"spaces both sides", u"  a b  ", u"a b"},
    {"spaces alone", u"   ", u""},
    {"tabs stay", u"\ta\t", u"\ta\t"},
    {"line feed stays", u" \n ", u"\n"},
    {"no-break space stays", u"\u00A0a ", u"\u00A0a"},
};

TEST(TextRules, TrimSpaces)
{
    for (const TrimRow& row : kTrims) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(text::trimSpaces(std::u16string_view(row.text)), row.expected);
        // The byte form gets the same rows. A no-break space is then the single byte A0, and must
        // stay as it does in UTF-16.
        EXPECT_EQ(text::trimSpaces(std::string_view(bytes(row.text))), bytes(row.expected));
    }
}

// `left` is a number of characters, while `from` is a position counted from 1.
struct PartsRow {
    const char* name;
    std::u16string text;
    std::ptrdiff_t left;
    std::u16string expectedLeft;
    std::ptrdiff_t from;
    std::u16string expectedFrom;
};

// For "abc", position 3 gives "c", and position 4, one past the end, gives an empty text rather
// than an error.
const PartsRow kParts[] = {
    {"inside", u"abcdef", 2, u"ab", 3, u"cdef"},
    {"left of zero, from the last", u"abc", 0, u"", 3, u"c"},
    {"beyond the end", u"abc", 9, u"abc", 4, u""},
    {"far beyond the end", u"abc", 3, u"abc", 99, u""},
    {"empty text", u"", 1, u"", 1, u""},
};

TEST(TextRules, Parts)
{
    for (const PartsRow& row : kParts) {
        SCOPED_TRACE(row.name);
        const std::string text = bytes(row.text);
        EXPECT_EQ(text::leftPart(text, row.left), bytes(row.expectedLeft));
        EXPECT_EQ(text::partFrom(text, row.from), bytes(row.expectedFrom));
        // The third argument caps the length: from 3 in "abcdef" gives "c". For an empty
        // expectation substr(0, 1) is still valid, since it starts at the end.
        EXPECT_EQ(text::partFrom(text, row.from, 1), bytes(row.expectedFrom.substr(0, 1)));
    }
}

} // namespace
