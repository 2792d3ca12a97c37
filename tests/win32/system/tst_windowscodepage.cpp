// The system's conversion with the ANSI code page: the same as the core's Windows-1252 where the
// code page is 1252, another code page's own characters where it is another, one byte for each
// character and "?" for what the code page cannot hold; and which code page the card takes.
// CTest runs this under three Unix locales, which Wine follows (HGS_EXPECTED_ANSI_CODE_PAGE).

#include "windowscodepage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

using hgs::WindowsCodePage;

namespace {

std::string allBytes()
{
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(char(b));
    return bytes;
}

} // namespace

// Under 1252 the system and the core's table agree on every byte and every character: the card's
// texts have the same bytes on both systems.
TEST(WindowsCodePage, Windows1252IsTheCoresTable)
{
    const WindowsCodePage system(1252);
    const hgs::Windows1252 core;
    const std::string bytes = allBytes();
    EXPECT_EQ(system.decode(bytes), core.decode(bytes));

    std::u16string everyCharacter;
    for (char32_t c = 0; c <= 0xFFFF; ++c) {
        if (c < 0xD800 || c > 0xDFFF)
            everyCharacter.push_back(char16_t(c));
    }
    const std::string encoded = system.encode(everyCharacter);
    ASSERT_EQ(encoded.size(), everyCharacter.size());
    EXPECT_EQ(encoded, core.encode(everyCharacter));
}

// A text longer than the system's own buffers, through the one call for the whole text, is what
// each byte gives.
TEST(WindowsCodePage, LongTextIsEachBytesCharacter)
{
    for (const unsigned number : {1252u, 1251u}) {
        SCOPED_TRACE(number);
        const WindowsCodePage codePage(number);
        std::string bytes;
        for (int i = 0; i < 4096; ++i)
            bytes += allBytes();
        const std::u16string text = codePage.decode(bytes);
        ASSERT_EQ(text.size(), bytes.size());
        for (int b = 0; b < 256; ++b)
            EXPECT_EQ(text[std::size_t(b)], codePage.decode(std::string(1, char(b)))[0]) << b;
        EXPECT_EQ(text.substr(0, 256), text.substr(text.size() - 256));
        EXPECT_EQ(codePage.encodeExactly(text), bytes);
    }
}

TEST(WindowsCodePage, EncodesOneByteForEachCharacter)
{
    struct Case {
        const char* name;
        unsigned codePage;
        std::u16string text;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"the command texts' characters", 1252, u"\u0152\u0153\u0161x", "\x8C\x9C\x9Ax"},
        {"no best fit: not the A a look-alike would give", 1252, u"\u0100b", "?b"},
        {"a surrogate pair is one character", 1252, u"a\U0001F600b", "a?b"},
        {"two pairs side by side", 1252, u"\U0001F600\U0001F601", "??"},
        {"a lone high surrogate", 1252, u"a\xD800", "a?"},
        {"a lone low surrogate", 1252, u"\xDC00z", "?z"},
        {"a zero inside", 1252, std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {"Cyrillic in 1251", 1251, u"\u0416\u0451", "\xC6\xB8"},
        {"1251 has no \u0152", 1251, u"\u0152", "?"},
        {"the euro sign in 1251", 1251, u"\u20AC", "\x88"},
        {"a pair in 1251", 1251, u"\U0001F600\u0416", "?\xC6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowsCodePage(c.codePage).encode(c.text), c.bytes);
    }
}

TEST(WindowsCodePage, DecodesTheCodePagesOwnCharacters)
{
    EXPECT_EQ(WindowsCodePage(1251).decode("\xC0\xE6\xB8"), u"\u0410\u0436\u0451");
    EXPECT_EQ(WindowsCodePage(1252).decode("\xC0\xE6\x9A"), u"\u00C0\u00E6\u0161");
}

// What the scan's search texts rely on: a text that the code page cannot hold has no bytes, so
// that a "?" put in its place never matches a real one.
TEST(WindowsCodePage, EncodeExactly)
{
    EXPECT_EQ(WindowsCodePage(1252).encodeExactly(u"\u0152?"), std::optional<std::string>("\x8C?"));
    EXPECT_EQ(WindowsCodePage(1251).encodeExactly(u"\u0152"), std::nullopt);
    EXPECT_EQ(WindowsCodePage(1252).encodeExactly(u"\U0001F600"), std::nullopt);
}

TEST(WindowsCodePage, SingleByteCodePages)
{
    EXPECT_TRUE(WindowsCodePage::isSingleByte(1252));
    EXPECT_TRUE(WindowsCodePage::isSingleByte(1251));
    EXPECT_FALSE(WindowsCodePage::isSingleByte(932));
    EXPECT_FALSE(WindowsCodePage::isSingleByte(CP_UTF8));
    EXPECT_FALSE(WindowsCodePage::isSingleByte(12345));
}

// The card's code page is the system's ANSI code page where that is single-byte, converted by the
// system; else the core's Windows-1252.
TEST(SystemCodePage, FollowsTheAnsiCodePage)
{
    const char* expected = std::getenv("HGS_EXPECTED_ANSI_CODE_PAGE");
    if (expected) {
        ASSERT_EQ(GetACP(), unsigned(std::atoi(expected))) << "Wine did not follow the locale";
    }
    const hgs::AnsiCodePage& chosen = hgs::systemCodePage();
    EXPECT_EQ(&chosen, &hgs::systemCodePage()) << "one for the whole run";
    if (WindowsCodePage::isSingleByte(GetACP())) {
        const auto* system = dynamic_cast<const WindowsCodePage*>(&chosen);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->number(), GetACP());
    } else {
        EXPECT_NE(dynamic_cast<const hgs::Windows1252*>(&chosen), nullptr);
    }
    // What a byte reads as shows whose conversion it is.
    const std::u16string expectedC0 = GetACP() == 1251 ? u"\u0410" : u"\u00C0";
    EXPECT_EQ(chosen.decode("\xC0"), expectedC0);
}
