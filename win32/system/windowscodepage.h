#pragma once
// The code page of the chat library's texts on Windows: the system's own conversion with its ANSI
// code page, which the chat client uses too, both ways.

#include "ansicodepage.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace hgs {

// The system's conversion with one single-byte code page. What the code page cannot hold goes
// out as "?", one for each character, never as a look-alike of it (no best fit: a "?" or a plain
// letter for "Œ" would be a different text to the host).
class WindowsCodePage final : public AnsiCodePage {
public:
    // `number` must name a single-byte code page that the system has (isSingleByte).
    explicit WindowsCodePage(unsigned number);

    unsigned number() const { return m_number; }
    std::size_t encodeInto(std::u16string_view text, char* out) const override;
    void decodeInto(std::string_view bytes, char16_t* out) const override;

    // Whether the system has code page `number` and it holds one byte for each character.
    static bool isSingleByte(unsigned number);

private:
    // Converts a part of a text without surrogates.
    std::size_t encodePart(std::u16string_view part, char* out) const;

    unsigned m_number;
    // The character of each byte, as the system decodes it.
    std::array<char16_t, 256> m_characters{};
};

// The system's ANSI code page when it is single-byte, else Windows-1252 (the core's own table),
// in whose place the card would otherwise get more than one byte for a character.
const AnsiCodePage& systemCodePage();

} // namespace hgs
