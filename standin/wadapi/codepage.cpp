/*
 * Converts UTF-8 to Windows-1252 one character at a time: nextCharacter decodes and checks a
 * sequence, and byteOf finds its single byte. The first malformed sequence or character without a
 * byte fails the whole conversion, so no partial text is returned. Empty input gives an empty
 * string.
 */
#include "codepage.h"

#include <array>
#include <cstdint>

namespace wadapi {
namespace {

// The characters of bytes 80 to 9F; zero where the code page leaves a byte unassigned.
constexpr std::array<char32_t, 32> upperControlRange{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<char> byteOf(char32_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<char>(character);
    for (std::size_t i = 0; i < upperControlRange.size(); ++i) {
        // Unassigned places are skipped. 0x20AC stands at index 0 and so gives byte 0x80, while a
        // control character such as 0x81 matches nothing and is refused.
        if (upperControlRange[i] != 0 && upperControlRange[i] == character)
            return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// Decodes one character at `pos` and moves `pos` behind it.
std::optional<char32_t> nextCharacter(std::string_view utf8, std::size_t& pos)
{
    // Reads without a check, so `pos` must be inside the text; the caller's loop sees to that.
    const auto lead = static_cast<unsigned char>(utf8[pos++]);
    if (lead < 0x80)
        return lead;
    std::size_t extra = 0;
    char32_t character = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        character = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        character = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        character = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < extra; ++i) {
        if (pos >= utf8.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(utf8[pos++]);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // Each further byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and ends as
        // 0x20AC.
        character = (character << 6) | (next & 0x3F);
    }
    // Refuses a character written in more bytes than it needs, such as C0 80 for zero, as well as
    // surrogates and numbers beyond Unicode's range.
    if (character < smallest || character > 0x10FFFF || (character >= 0xD800 && character < 0xE000))
        return std::nullopt;
    return character;
}

} // namespace

std::optional<std::string> windows1252FromUtf8(std::string_view utf8)
{
    std::string bytes;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto character = nextCharacter(utf8, pos);
        if (!character)
            return std::nullopt;
        const auto byte = byteOf(*character);
        if (!byte)
            return std::nullopt;
        bytes += *byte;
    }
    return bytes;
}

} // namespace wadapi
