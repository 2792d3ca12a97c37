#include "chatpasses.h"

#include "cardtexts.h"
#include "textrules.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace hgs {

namespace {

// The position of the first `needle` in `haystack` at or after `from`, or -1. The card's texts
// each hold a byte beyond ASCII that chat text seldom has; memchr finds that byte several times
// faster than a search for the whole needle, and each place it stops is checked. Where the byte
// turns out to be common, a Boyer-Moore-Horspool search takes over, so a search never costs much
// more than one for the whole needle.
std::ptrdiff_t find(std::string_view haystack, std::string_view needle, std::ptrdiff_t from)
{
    const std::ptrdiff_t n = std::ptrdiff_t(haystack.size());
    const std::ptrdiff_t length = std::ptrdiff_t(needle.size());
    if (from < 0 || from > n || length > n - from)
        return -1;
    const char* const data = haystack.data();
    const auto searchFrom = [&](std::ptrdiff_t start) -> std::ptrdiff_t {
        const char* const end = data + n;
        const char* const hit = std::search(
            data + start, end, std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
        return hit == end ? -1 : hit - data;
    };
    if (length == 0)
        return from;
    std::ptrdiff_t anchor = length - 1;
    while (anchor > 0 && static_cast<unsigned char>(needle[std::size_t(anchor)]) < 0x80)
        --anchor;
    const char anchorByte = needle[std::size_t(anchor)];
    if (static_cast<unsigned char>(anchorByte) < 0x80)
        return searchFrom(from);
    // A needle at `start` has its anchor byte at start + anchor.
    std::ptrdiff_t misses = 0;
    for (std::ptrdiff_t start = from; start <= n - length;) {
        const void* found =
            std::memchr(data + start + anchor, anchorByte, std::size_t(n - length - start + 1));
        if (!found)
            return -1;
        const std::ptrdiff_t candidate = static_cast<const char*>(found) - data - anchor;
        if (std::memcmp(data + candidate, needle.data(), needle.size()) == 0)
            return candidate;
        start = candidate + 1;
        // More than one stop in 256 bytes: the byte is common in this chat.
        if (++misses > 8 + (start - from) / 256)
            return searchFrom(start);
    }
    return -1;
}

// The position of the last `needle` that starts in [lowest, highest], or -1. The forward search
// runs over windows taken from the back, so a hit near the end costs one window, and a chat
// without any hit costs about one forward search instead of a byte-by-byte search backwards.
std::ptrdiff_t findLast(std::string_view haystack, std::string_view needle, std::ptrdiff_t lowest,
                        std::ptrdiff_t highest)
{
    const std::ptrdiff_t length = std::ptrdiff_t(needle.size());
    const std::ptrdiff_t window = std::max<std::ptrdiff_t>(64 * 1024, 4 * length);
    lowest = std::max<std::ptrdiff_t>(lowest, 0);
    // A hit that starts at `highest` ends before `end`.
    std::ptrdiff_t end = std::min(highest + length, std::ptrdiff_t(haystack.size()));
    while (end - lowest >= length) {
        const std::ptrdiff_t start = std::max(lowest, end - window);
        const std::string_view part = haystack.substr(0, std::size_t(end));
        std::ptrdiff_t last = -1;
        for (std::ptrdiff_t hit = find(part, needle, start); hit >= 0;
             hit = find(part, needle, hit + 1))
            last = hit;
        if (last >= 0)
            return last;
        // The next window overlaps this one by the needle's length less one, so that a hit
        // across the border between them is found there.
        end = start + length - 1;
        if (start == lowest)
            break;
    }
    return -1;
}

// A needle without CR, LF or spaces at its ends lies inside one line's span whenever it lies in
// that line trimmed, so a hit in the buffer names the line, and the lines without one are
// skipped unread.

// The first line at or after `from` whose span holds `needle`, or -1.
std::ptrdiff_t nextLineWith(const ChatLines& lines, std::string_view needle, std::ptrdiff_t from)
{
    if (from < 0 || from >= lines.count())
        return -1;
    const std::string_view buffer = lines.bytes();
    std::ptrdiff_t pos = lines.offsetOf(from);
    for (;;) {
        const std::ptrdiff_t hit = find(buffer, needle, pos);
        if (hit < 0)
            return -1;
        const std::ptrdiff_t line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        pos = hit + 1;
    }
}

// The last line in [first, end) whose span holds `needle`, or -1.
std::ptrdiff_t previousLineWith(const ChatLines& lines, std::string_view needle,
                                std::ptrdiff_t first, std::ptrdiff_t end)
{
    if (first < 0 || first >= end)
        return -1;
    const std::string_view buffer = lines.bytes();
    const std::ptrdiff_t firstOffset = lines.offsetOf(first);
    // A hit can't reach across the line end in front of `end`, so searching from the byte just
    // before it finds only lines before `end`.
    std::ptrdiff_t from =
        (end < lines.count() ? lines.offsetOf(end) : std::ptrdiff_t(buffer.size())) - 1;
    while (from >= firstOffset) {
        const std::ptrdiff_t hit = findLast(buffer, needle, firstOffset, from);
        if (hit < 0)
            return -1;
        const std::ptrdiff_t line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        from = hit - 1;
    }
    return -1;
}

// The name in front of the first ":" of `text`, trimmed.
std::optional<std::string_view> nameBeforeColon(std::string_view text)
{
    const std::ptrdiff_t colon = text::position(text, ":");
    if (colon == 0)
        return std::nullopt;
    return text::trimSpaces(text::leftPart(text, colon - 1));
}

// Behind its marker a roll report holds four fields: the first pig, the second pig and the code,
// one character each, and the points, the rest of the line. In front of each field but the first
// stands a filler of five characters that the card does not read.
constexpr std::ptrdiff_t kFillerLength = 5;
// From one one-character field to the next: the field and the filler behind it.
constexpr std::ptrdiff_t kFieldStep = 1 + kFillerLength;

} // namespace

ChatPasses::ChatPasses(const AnsiCodePage& codePage)
    : m_codePage(codePage), m_announcement(codePage.encode(texts::kAnnouncement)),
      m_confirmation(codePage.encode(texts::kConfirmation)),
      m_nameMarker(codePage.encode(texts::kNameMarker)),
      m_espPrefix(codePage.encode(texts::kEspPrefix)),
      m_rollMarker(codePage.encode(texts::kRollMarker)), m_unset(codePage.encode(kUnsetMarker))
{}

// The sender of an ESP line (a trimmed line), or nothing when the line is none or has no ":"
// to end the name.
std::optional<std::string_view> ChatPasses::espSender(std::string_view trimmedLine) const
{
    const std::string_view prefix = m_espPrefix;
    if (text::leftPart(trimmedLine, std::ptrdiff_t(prefix.size())) != prefix)
        return std::nullopt;
    return nameBeforeColon(
        text::trimSpaces(text::partFrom(trimmedLine, std::ptrdiff_t(prefix.size()) + 1)));
}

// The one-character field at 1-based position p, trimmed.
std::u16string ChatPasses::oneCharacterField(std::string_view line, std::ptrdiff_t p) const
{
    return m_codePage.decode(text::trimSpaces(text::partFrom(line, p, 1)));
}

HostPassResult ChatPasses::hostPass(const ChatLines& lines, std::u16string_view hostname) const
{
    // A host name that the code page can't write is no speaker's name in the chat.
    const std::optional<std::string> host = m_codePage.encodeExactly(hostname);
    HostPassResult result;
    for (std::ptrdiff_t i = nextLineWith(lines, m_announcement, 0); i >= 0;
         i = nextLineWith(lines, m_announcement, i + 1)) {
        // An announcement without a ":" names no speaker; it is no announcement to the card.
        const std::optional<std::string_view> speaker =
            nameBeforeColon(text::trimSpaces(lines.bytesAt(i)));
        if (!speaker)
            continue;
        result.announcementIndex = i;
        if (!host || *speaker != *host) {
            result.newHost = m_codePage.decode(*speaker);
            return result;
        }
    }
    return result;
}

std::optional<std::u16string> ChatPasses::confirmedName(const ChatLines& lines, std::ptrdiff_t from,
                                                        std::u16string_view host) const
{
    const std::optional<std::string> hostBytes = m_codePage.encodeExactly(host);
    if (!hostBytes)
        return std::nullopt;
    for (std::ptrdiff_t j = nextLineWith(lines, m_confirmation, from); j >= 0;
         j = nextLineWith(lines, m_confirmation, j + 1)) {
        const std::string_view line = text::trimSpaces(lines.bytesAt(j));
        if (!text::contains(line, *hostBytes))
            continue;
        const std::ptrdiff_t marker = text::position(line, m_nameMarker);
        const std::string_view name =
            text::trimSpaces(text::partFrom(line, marker + std::ptrdiff_t(m_nameMarker.size())));
        // Taking "_" leaves the name unset, so a later confirmation still gives the name.
        if (name != m_unset)
            return m_codePage.decode(name);
    }
    return std::nullopt;
}

std::optional<RollReport> ChatPasses::lastRollReport(const ChatLines& lines, std::ptrdiff_t from,
                                                     std::u16string_view host) const
{
    const std::optional<std::string> hostBytes = m_codePage.encodeExactly(host);
    if (!hostBytes)
        return std::nullopt;
    const std::string_view marker = m_rollMarker;
    // Each report replaces all four fields, so the last one that qualifies is the one that counts.
    for (std::ptrdiff_t k = previousLineWith(lines, marker, from, lines.count()); k >= 0;
         k = previousLineWith(lines, marker, from, k)) {
        const std::string_view line = text::trimSpaces(lines.bytesAt(k));
        const std::optional<std::string_view> sender = espSender(line);
        if (!sender || *sender != *hostBytes)
            continue;
        const std::ptrdiff_t m = text::position(line, marker);
        if (m == 0)
            continue;
        const std::ptrdiff_t firstPig = m + std::ptrdiff_t(marker.size());
        const std::ptrdiff_t secondPig = firstPig + kFieldStep;
        const std::ptrdiff_t code = secondPig + kFieldStep;
        const std::ptrdiff_t points = code + kFieldStep;
        return RollReport{oneCharacterField(line, firstPig), oneCharacterField(line, secondPig),
                          oneCharacterField(line, code),
                          m_codePage.decode(text::trimSpaces(text::partFrom(line, points)))};
    }
    return std::nullopt;
}

} // namespace hgs
