#include "windowscodepage.h"

#include <algorithm>
#include <climits>
#include <windows.h>

namespace hgs {

namespace {

constexpr char kUnmappable[] = "?";

// The system's calls count in int; a longer text goes in parts.
constexpr std::size_t kLongestPart = INT_MAX / 2;

} // namespace

WindowsCodePage::WindowsCodePage(unsigned number) : m_number(number)
{
    for (int byte = 0; byte < 256; ++byte) {
        const char in = char(byte);
        wchar_t character = 0;
        // A byte that the code page leaves undefined decodes as the system has it.
        if (MultiByteToWideChar(m_number, 0, &in, 1, &character, 1) != 1)
            character = L'?';
        m_characters[std::size_t(byte)] = char16_t(character);
    }
}

bool WindowsCodePage::isSingleByte(unsigned number)
{
    CPINFOEXW info{};
    return GetCPInfoExW(number, 0, &info) && info.MaxCharSize == 1;
}

std::size_t WindowsCodePage::encodePart(std::u16string_view part, char* out) const
{
    std::size_t written = 0;
    while (!part.empty()) {
        const std::size_t length = std::min(part.size(), kLongestPart);
        const int got = WideCharToMultiByte(
            m_number, WC_NO_BEST_FIT_CHARS, reinterpret_cast<const wchar_t*>(part.data()),
            int(length), out + written, int(length), kUnmappable, nullptr);
        if (got != int(length)) {
            // A single-byte code page gives one byte for each character; where the system does
            // otherwise, each character goes on its own.
            for (std::size_t i = 0; i < length; ++i) {
                const wchar_t c = wchar_t(part[i]);
                if (WideCharToMultiByte(m_number, WC_NO_BEST_FIT_CHARS, &c, 1, out + written + i, 1,
                                        kUnmappable, nullptr) != 1)
                    out[written + i] = kUnmappable[0];
            }
        }
        written += length;
        part.remove_prefix(length);
    }
    return written;
}

std::size_t WindowsCodePage::encodeInto(std::u16string_view text, char* out) const
{
    // The system writes two "?" for a surrogate pair, one for each half: a pair is one
    // character, so it goes out here as one.
    std::size_t written = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (!isHighSurrogate(text[i]) || !isLowSurrogate(text[i + 1]))
            continue;
        written += encodePart(text.substr(start, i - start), out + written);
        out[written++] = kUnmappable[0];
        start = ++i + 1;
    }
    written += encodePart(text.substr(start), out + written);
    return written;
}

void WindowsCodePage::decodeInto(std::string_view bytes, char16_t* out) const
{
    // The table is what the system gives byte by byte; one call for the whole text is what it
    // gives too, and much faster for a long chat.
    while (!bytes.empty()) {
        const std::size_t length = std::min(bytes.size(), kLongestPart);
        if (MultiByteToWideChar(m_number, 0, bytes.data(), int(length),
                                reinterpret_cast<wchar_t*>(out), int(length)) != int(length)) {
            for (std::size_t i = 0; i < length; ++i)
                out[i] = m_characters[static_cast<unsigned char>(bytes[i])];
        }
        out += length;
        bytes.remove_prefix(length);
    }
}

const AnsiCodePage& systemCodePage()
{
    static const unsigned ansi = GetACP();
    static const bool singleByte = WindowsCodePage::isSingleByte(ansi);
    if (singleByte) {
        static const WindowsCodePage system(ansi);
        return system;
    }
    static const Windows1252 windows1252;
    return windows1252;
}

} // namespace hgs
