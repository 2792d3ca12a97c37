#pragma once
// The code page of the texts that cross the chat library's boundary: the card's texts are wide
// (UTF-16), the library's are 8-bit. Each system gives the card its own conversion: the system's
// ANSI code page where it has one, Windows-1252 (the chat client's own) where it has none. The
// card relies on one byte for every character, so a code page that is not single-byte is not
// one to give it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hgs {

// The halves of a surrogate pair, which a code page takes as one character.
constexpr bool isHighSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xD800;
}

constexpr bool isLowSurrogate(char16_t c)
{
    return (c & 0xFC00) == 0xDC00;
}

class AnsiCodePage {
public:
    virtual ~AnsiCodePage() = default;

    // Writes the bytes of `text` to `out`, which has room for text.size() bytes, and returns how
    // many it wrote. A character the code page cannot hold goes out as "?", one for each
    // character (a surrogate pair is one).
    virtual std::size_t encodeInto(std::u16string_view text, char* out) const = 0;
    // Writes the character of each byte of `bytes` to `out`, which has room for bytes.size().
    virtual void decodeInto(std::string_view bytes, char16_t* out) const = 0;

    std::string encode(std::u16string_view text) const;
    std::u16string decode(std::string_view bytes) const;
    // The bytes of `text` when the code page holds every character of it; nothing otherwise,
    // since a "?" put in for a character would match a real "?".
    std::optional<std::string> encodeExactly(std::u16string_view text) const;
};

// Windows-1252, by a table of its own: the conversion of a system without an ANSI code page.
// Every byte stands for one character and round-trips.
class Windows1252 final : public AnsiCodePage {
public:
    std::size_t encodeInto(std::u16string_view text, char* out) const override;
    void decodeInto(std::string_view bytes, char16_t* out) const override;
};

} // namespace hgs
