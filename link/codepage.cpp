#include "codepage.h"

#include <algorithm>
#include <array>

namespace hgs::codepage {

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

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        out.append(encodeCharacter(c));
        // One character outside the code page, one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    }
    return out;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char b : bytes)
        *dst++ = decodeByte(static_cast<unsigned char>(b));
    return out;
}

} // namespace

QByteArray encode(QStringView text)
{
    return encodeWindows1252(text);
}

QString decode(QByteArrayView bytes)
{
    return decodeWindows1252(bytes);
}

std::optional<QByteArray> encodeExactly(QStringView text)
{
    QByteArray bytes = encode(text);
    if (bytes.size() != text.size() || decode(bytes) != text)
        return std::nullopt;
    return bytes;
}

} // namespace hgs::codepage
