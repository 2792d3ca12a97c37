#include "codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>

namespace hgs::codepage {

#ifndef Q_OS_WIN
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

char encodeSlow(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return char(c);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == c)
            return char(0x80 + i);
    }
    return kUnmappable;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const char16_t* src = text.utf16();
    const qsizetype n = text.size();
    qsizetype written = 0;
    qsizetype i = 0;
    // Chat text is mostly ASCII: copy blocks that are ASCII alone in one tight loop, and take
    // the character-by-character path only for a block that holds something else.
    constexpr qsizetype kBlock = 32;
    while (i < n) {
        const qsizetype blockEnd = std::min(n, i + kBlock);
        char16_t seen = 0;
        for (qsizetype j = i; j < blockEnd; ++j)
            seen |= src[j];
        if (seen < 0x80) {
            for (; i < blockEnd; ++i)
                dst[written++] = char(src[i]);
            continue;
        }
        for (; i < blockEnd; ++i) {
            const char16_t c = src[i];
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
                // One character outside the code page, one "?".
                dst[written++] = kUnmappable;
                ++i;
            } else {
                dst[written++] = encodeSlow(c);
            }
        }
    }
    out.truncate(written);
    return out;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out = QString::fromLatin1(bytes);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0, n = out.size(); i < n; ++i) {
        if (p[i] >= 0x80 && p[i] < 0xA0)
            p[i] = kHighControls[p[i] - 0x80];
    }
    return out;
}

} // namespace
#endif

#ifdef Q_OS_WIN
// The system's ANSI code page.
QByteArray encode(QStringView text)
{
    return QStringEncoder(QStringConverter::System).encode(text);
}

QString decode(QByteArrayView bytes)
{
    return QStringDecoder(QStringConverter::System).decode(bytes);
}
#else
QByteArray encode(QStringView text)
{
    return encodeWindows1252(text);
}

QString decode(QByteArrayView bytes)
{
    return decodeWindows1252(bytes);
}
#endif

} // namespace hgs::codepage
