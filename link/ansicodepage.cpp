#include "ansicodepage.h"

#include <algorithm>
#include <array>

namespace hgs {

std::string AnsiCodePage::encode(std::u16string_view text) const
{
    std::string bytes(text.size(), '\0');
    bytes.resize(encodeInto(text, bytes.data()));
    return bytes;
}

std::u16string AnsiCodePage::decode(std::string_view bytes) const
{
    std::u16string text(bytes.size(), u'\0');
    decodeInto(bytes, text.data());
    return text;
}

std::optional<std::string> AnsiCodePage::encodeExactly(std::u16string_view text) const
{
    std::string bytes = encode(text);
    if (bytes.size() != text.size() || decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

namespace {

// Windows-1252 is Latin-1 but for the bytes 0x80 to 0x9F. The five bytes that the code page leaves
// undefined stand for the control characters of the same number, as the system converter has it,
// so that every byte round-trips. The table is small and fixed; the system converters here can't
// be told to write "?" for what the code page can't hold.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kUnmappable = '?';

char encodeCharacter(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    const auto found = std::find(kHighControls.begin(), kHighControls.end(), c);
    return found == kHighControls.end() ? kUnmappable
                                        : char(0x80 + (found - kHighControls.begin()));
}

char16_t decodeByte(unsigned char b)
{
    return (b & 0xE0) == 0x80 ? kHighControls[b - 0x80] : char16_t(b);
}

} // namespace

std::size_t Windows1252::encodeInto(std::u16string_view text, char* out) const
{
    char* const start = out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        *out++ = encodeCharacter(c);
        // One character outside the code page, one "?".
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;
    }
    return std::size_t(out - start);
}

void Windows1252::decodeInto(std::string_view bytes, char16_t* out) const
{
    for (const char b : bytes)
        *out++ = decodeByte(static_cast<unsigned char>(b));
}

} // namespace hgs
