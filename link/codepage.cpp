#include "codepage.h"

#include <algorithm>
#include <array>
#include <bit>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Chat text is mostly ASCII and Latin-1, which map byte for byte. Both directions convert in
// chunks and look for what the byte for byte mapping gets wrong (0x80 to 0x9F, and on the way
// out anything above 0xFF) with vector instructions where the machine has them; only the few
// characters found take the slow way.
bool needsTableOut(char16_t c)
{
    return c >= 0x100 || (c & 0xFFE0) == 0x80;
}

QByteArray encodeWindows1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* dst = out.data();
    const char16_t* src = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i highByte = _mm_set1_epi16(short(0xFF00));
    const __m128i controlMask = _mm_set1_epi16(short(0xFFE0));
    const __m128i controlBase = _mm_set1_epi16(0x80);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i wide = _mm_cmpeq_epi16(_mm_and_si128(chars, highByte), zero);
        const __m128i control = _mm_cmpeq_epi16(_mm_and_si128(chars, controlMask), controlBase);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(chars, zero));
        // wide is all ones where the character fits a byte; control where it is 0x80 to 0x9F.
        // Two mask bits a character.
        unsigned found = ~unsigned(_mm_movemask_epi8(_mm_andnot_si128(control, wide))) & 0xFFFFu;
        if (!found)
            continue;
        if (std::any_of(src + i, src + i + 8, [](char16_t c) { return QChar::isSurrogate(c); }))
            break; // a character of two units: from here on one by one
        while (found) {
            const int lane = std::countr_zero(found) / 2;
            dst[i + lane] = encodeSlow(src[i + lane]);
            found &= ~(3u << (2 * lane));
        }
    }
#endif
    qsizetype written = i;
    for (; i < n; ++i) {
        const char16_t c = src[i];
        if (!needsTableOut(c)) {
            dst[written++] = char(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(src[i + 1])) {
            // One character outside the code page, one "?".
            dst[written++] = kUnmappable;
            ++i;
        } else {
            dst[written++] = encodeSlow(c);
        }
    }
    out.truncate(written);
    return out;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i controlMask = _mm_set1_epi8(char(0xE0));
    const __m128i controlBase = _mm_set1_epi8(char(0x80));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(chunk, zero));
        unsigned found = unsigned(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(chunk, controlMask), controlBase)));
        while (found) {
            const int bit = std::countr_zero(found);
            dst[i + bit] = kHighControls[src[i + bit] - 0x80];
            found &= found - 1;
        }
    }
#endif
    for (; i < n; ++i)
        dst[i] = (src[i] & 0xE0) == 0x80 ? kHighControls[src[i] - 0x80] : char16_t(src[i]);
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
