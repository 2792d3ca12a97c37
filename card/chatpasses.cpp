#include "chatpasses.h"

#include "cardstate.h"
#include "cardtexts.h"
#include "codepage.h"
#include "textrules.h"

#include <algorithm>
#include <cstring>

namespace hgs {

namespace {

// The texts that the passes look for, in the code page of the chat's bytes.
struct ChatMarkers {
    QByteArray announcement = codepage::encode(texts::kAnnouncement);
    QByteArray confirmation = codepage::encode(texts::kConfirmation);
    QByteArray nameMarker = codepage::encode(texts::kNameMarker);
    QByteArray espPrefix = codepage::encode(texts::kEspPrefix);
    QByteArray rollMarker = codepage::encode(texts::kRollMarker);
    QByteArray unset = codepage::encode(QStringView(kUnsetMarker));
};

const ChatMarkers& markers()
{
    static const ChatMarkers encoded;
    return encoded;
}

// The position of the first `needle` in `haystack` at or after `from`, or -1. The card's texts
// each hold a byte beyond ASCII that chat text seldom has; memchr finds that byte several times
// faster than memmem (POSIX) finds the whole needle, and each place it stops is checked. Where
// the byte turns out to be common, memmem takes over, so a search never costs much more than
// memmem's.
qsizetype find(QByteArrayView haystack, QByteArrayView needle, qsizetype from)
{
    if (from < 0 || from > haystack.size() || needle.size() > haystack.size() - from)
        return -1;
    const char* const data = haystack.data();
    const qsizetype n = haystack.size();
    const auto memmemFrom = [&](qsizetype start) -> qsizetype {
        const void* hit =
            memmem(data + start, size_t(n - start), needle.data(), size_t(needle.size()));
        return hit ? static_cast<const char*>(hit) - data : -1;
    };
    qsizetype anchor = needle.size() - 1;
    while (anchor > 0 && static_cast<unsigned char>(needle[anchor]) < 0x80)
        --anchor;
    if (static_cast<unsigned char>(needle[anchor]) < 0x80)
        return memmemFrom(from);
    // A needle at `start` has its anchor byte at start + anchor.
    qsizetype misses = 0;
    for (qsizetype start = from; start <= n - needle.size();) {
        const void* found = std::memchr(data + start + anchor, needle[anchor],
                                        size_t(n - needle.size() - start + 1));
        if (!found)
            return -1;
        const qsizetype candidate = static_cast<const char*>(found) - data - anchor;
        if (std::memcmp(data + candidate, needle.data(), size_t(needle.size())) == 0)
            return candidate;
        start = candidate + 1;
        // More than one stop in 256 bytes: the byte is common in this chat.
        if (++misses > 8 + (start - from) / 256)
            return memmemFrom(start);
    }
    return -1;
}

// The position of the last `needle` that starts in [lowest, highest], or -1. The forward search
// runs over windows taken from the back, so a hit near the end costs one window, and a chat
// without any hit costs about one forward search instead of a byte-by-byte search backwards.
qsizetype findLast(QByteArrayView haystack, QByteArrayView needle, qsizetype lowest,
                   qsizetype highest)
{
    const qsizetype window = std::max<qsizetype>(64 * 1024, 4 * needle.size());
    lowest = std::max<qsizetype>(lowest, 0);
    // A hit that starts at `highest` ends before `end`.
    qsizetype end = std::min(highest + needle.size(), haystack.size());
    while (end - lowest >= needle.size()) {
        const qsizetype start = std::max(lowest, end - window);
        const QByteArrayView part = haystack.first(end);
        qsizetype last = -1;
        for (qsizetype hit = find(part, needle, start); hit >= 0; hit = find(part, needle, hit + 1))
            last = hit;
        if (last >= 0)
            return last;
        // The next window overlaps this one by the needle's length less one, so that a hit
        // across the border between them is found there.
        end = start + needle.size() - 1;
        if (start == lowest)
            break;
    }
    return -1;
}

// A needle without CR, LF or spaces at its ends lies inside one line's span whenever it lies in
// that line trimmed, so a hit in the buffer names the line, and the lines without one are
// skipped unread.

// The first line at or after `from` whose span holds `needle`, or -1.
qsizetype nextLineWith(const ChatLines& lines, QByteArrayView needle, qsizetype from)
{
    if (from < 0 || from >= lines.count())
        return -1;
    const QByteArrayView buffer = lines.bytes();
    qsizetype pos = lines.offsetOf(from);
    for (;;) {
        const qsizetype hit = find(buffer, needle, pos);
        if (hit < 0)
            return -1;
        const qsizetype line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        pos = hit + 1;
    }
}

// The last line in [first, end) whose span holds `needle`, or -1.
qsizetype previousLineWith(const ChatLines& lines, QByteArrayView needle, qsizetype first,
                           qsizetype end)
{
    if (first < 0 || first >= end)
        return -1;
    const QByteArrayView buffer = lines.bytes();
    const qsizetype firstOffset = lines.offsetOf(first);
    // A hit can't reach across the line end in front of `end`, so searching from the byte just
    // before it finds only lines before `end`.
    qsizetype from = (end < lines.count() ? lines.offsetOf(end) : buffer.size()) - 1;
    while (from >= firstOffset) {
        const qsizetype hit = findLast(buffer, needle, firstOffset, from);
        if (hit < 0)
            return -1;
        const qsizetype line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        from = hit - 1;
    }
    return -1;
}

// The name in front of the first ":" of `text`, trimmed.
std::optional<QByteArrayView> nameBeforeColon(QByteArrayView text)
{
    const qsizetype colon = text::position(text, ":");
    if (colon == 0)
        return std::nullopt;
    return text::trimSpaces(text::leftPart(text, colon - 1));
}

// The sender of an ESP line (a trimmed line), or nothing when the line is none or has no ":"
// to end the name.
std::optional<QByteArrayView> espSender(QByteArrayView trimmedLine)
{
    const QByteArrayView prefix = markers().espPrefix;
    if (text::leftPart(trimmedLine, prefix.size()) != prefix)
        return std::nullopt;
    return nameBeforeColon(text::trimSpaces(text::partFrom(trimmedLine, prefix.size() + 1)));
}

// Behind its marker a roll report holds four fields: the first pig, the second pig and the code,
// one character each, and the points, the rest of the line. In front of each field but the first
// stands a filler of five characters that the card does not read.
constexpr qsizetype kFillerLength = 5;
// From one one-character field to the next: the field and the filler behind it.
constexpr qsizetype kFieldStep = 1 + kFillerLength;

// The one-character field at 1-based position p, trimmed.
QString oneCharacterField(QByteArrayView line, qsizetype p)
{
    return codepage::decode(text::trimSpaces(text::partFrom(line, p, 1)));
}

} // namespace

HostPassResult hostPass(const ChatLines& lines, QStringView hostname)
{
    // A host name that the code page can't write is no speaker's name in the chat.
    const std::optional<QByteArray> host = codepage::encodeExactly(hostname);
    const QByteArrayView announcement = markers().announcement;
    HostPassResult result;
    for (qsizetype i = nextLineWith(lines, announcement, 0); i >= 0;
         i = nextLineWith(lines, announcement, i + 1)) {
        // An announcement without a ":" names no speaker; it is no announcement to the card.
        const std::optional<QByteArrayView> speaker =
            nameBeforeColon(text::trimSpaces(lines.bytesAt(i)));
        if (!speaker)
            continue;
        result.announcementIndex = i;
        if (!host || *speaker != QByteArrayView(*host)) {
            result.newHost = codepage::decode(*speaker);
            return result;
        }
    }
    return result;
}

std::optional<QString> confirmedName(const ChatLines& lines, qsizetype from, QStringView host)
{
    const std::optional<QByteArray> hostBytes = codepage::encodeExactly(host);
    if (!hostBytes)
        return std::nullopt;
    const ChatMarkers& texts = markers();
    for (qsizetype j = nextLineWith(lines, texts.confirmation, from); j >= 0;
         j = nextLineWith(lines, texts.confirmation, j + 1)) {
        const QByteArrayView line = text::trimSpaces(lines.bytesAt(j));
        if (!text::contains(line, *hostBytes))
            continue;
        const qsizetype marker = text::position(line, texts.nameMarker);
        const QByteArrayView name =
            text::trimSpaces(text::partFrom(line, marker + texts.nameMarker.size()));
        // Taking "_" leaves the name unset, so a later confirmation still gives the name.
        if (name != QByteArrayView(texts.unset))
            return codepage::decode(name);
    }
    return std::nullopt;
}

std::optional<RollReport> lastRollReport(const ChatLines& lines, qsizetype from, QStringView host)
{
    const std::optional<QByteArray> hostBytes = codepage::encodeExactly(host);
    if (!hostBytes)
        return std::nullopt;
    const QByteArrayView marker = markers().rollMarker;
    // Each report replaces all four fields, so the last one that qualifies is the one that counts.
    for (qsizetype k = previousLineWith(lines, marker, from, lines.count()); k >= 0;
         k = previousLineWith(lines, marker, from, k)) {
        const QByteArrayView line = text::trimSpaces(lines.bytesAt(k));
        const std::optional<QByteArrayView> sender = espSender(line);
        if (!sender || *sender != QByteArrayView(*hostBytes))
            continue;
        const qsizetype m = text::position(line, marker);
        if (m == 0)
            continue;
        const qsizetype firstPig = m + marker.size();
        const qsizetype secondPig = firstPig + kFieldStep;
        const qsizetype code = secondPig + kFieldStep;
        const qsizetype points = code + kFieldStep;
        return RollReport{oneCharacterField(line, firstPig), oneCharacterField(line, secondPig),
                          oneCharacterField(line, code),
                          codepage::decode(text::trimSpaces(text::partFrom(line, points)))};
    }
    return std::nullopt;
}

} // namespace hgs
