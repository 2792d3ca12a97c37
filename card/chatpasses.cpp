#include "chatpasses.h"

#include "cardstate.h"
#include "cardtexts.h"
#include "textrules.h"

namespace hgs {

namespace {

// A needle without CR, LF or spaces at its ends lies inside one line's span whenever it lies in
// that line trimmed, so a hit in the buffer names the line, and the lines without one are
// skipped unread.

// The first line at or after `from` whose span holds `needle`, or -1.
qsizetype nextLineWith(const ChatLines& lines, QStringView needle, qsizetype from)
{
    if (from < 0 || from >= lines.count())
        return -1;
    const QStringView buffer(lines.buffer());
    qsizetype pos = lines.offsetOf(from);
    for (;;) {
        const qsizetype hit = buffer.indexOf(needle, pos);
        if (hit < 0)
            return -1;
        const qsizetype line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        pos = hit + 1;
    }
}

// The last line in [first, end) whose span holds `needle`, or -1.
qsizetype previousLineWith(const ChatLines& lines, QStringView needle, qsizetype first,
                           qsizetype end)
{
    if (first < 0 || first >= end)
        return -1;
    const QStringView buffer(lines.buffer());
    const qsizetype firstOffset = lines.offsetOf(first);
    // A hit can't reach across the line end in front of `end`, so searching from the character
    // just before it finds only lines before `end`.
    qsizetype from = (end < lines.count() ? lines.offsetOf(end) : buffer.size()) - 1;
    while (from >= firstOffset) {
        const qsizetype hit = buffer.lastIndexOf(needle, from);
        if (hit < firstOffset)
            return -1;
        const qsizetype line = lines.lineAt(hit);
        if (line >= 0)
            return line;
        from = hit - 1;
    }
    return -1;
}

// The name in front of the first ":" of `text`, trimmed.
std::optional<QStringView> nameBeforeColon(QStringView text)
{
    const qsizetype colon = text::position(text, u":");
    if (colon == 0)
        return std::nullopt;
    return text::trimSpaces(text::leftPart(text, colon - 1));
}

// The one-character field at 1-based position p, trimmed.
QString oneCharacterField(QStringView line, qsizetype p)
{
    return text::trimSpaces(text::partFrom(line, p, 1)).toString();
}

} // namespace

std::optional<QStringView> announcementSpeaker(QStringView trimmedLine)
{
    return nameBeforeColon(trimmedLine);
}

std::optional<QStringView> espSender(QStringView trimmedLine)
{
    if (text::leftPart(trimmedLine, texts::kEspPrefix.size()) != texts::kEspPrefix)
        return std::nullopt;
    return nameBeforeColon(text::trimSpaces(text::partFrom(trimmedLine, 10)));
}

HostPassResult hostPass(const ChatLines& lines, QStringView hostname)
{
    HostPassResult result;
    for (qsizetype i = nextLineWith(lines, texts::kAnnouncement, 0); i >= 0;
         i = nextLineWith(lines, texts::kAnnouncement, i + 1)) {
        const QStringView line = text::trimSpaces(lines.at(i));
        if (!text::contains(line, texts::kAnnouncement))
            continue;
        // An announcement without a ":" names no speaker; it is no announcement to the card.
        const std::optional<QStringView> speaker = announcementSpeaker(line);
        if (!speaker)
            continue;
        result.announcementIndex = i;
        if (*speaker != hostname) {
            result.newHost = speaker->toString();
            return result;
        }
    }
    return result;
}

std::optional<QString> confirmedName(const ChatLines& lines, qsizetype from, QStringView host)
{
    const QStringView unset(kUnsetMarker);
    for (qsizetype j = nextLineWith(lines, texts::kConfirmation, from); j >= 0;
         j = nextLineWith(lines, texts::kConfirmation, j + 1)) {
        const QStringView line = text::trimSpaces(lines.at(j));
        if (!text::contains(line, host) || !text::contains(line, texts::kConfirmation))
            continue;
        const qsizetype marker = text::position(line, texts::kNameMarker);
        const QStringView name =
            text::trimSpaces(text::partFrom(line, marker + texts::kNameMarker.size()));
        // Taking "_" leaves the name unset, so a later confirmation still gives the name.
        if (name != unset)
            return name.toString();
    }
    return std::nullopt;
}

std::optional<RollReport> lastRollReport(const ChatLines& lines, qsizetype from, QStringView host)
{
    // Each report replaces all four fields, so the last one that qualifies is the one that counts.
    for (qsizetype k = previousLineWith(lines, texts::kRollMarker, from, lines.count()); k >= 0;
         k = previousLineWith(lines, texts::kRollMarker, from, k)) {
        const QStringView line = text::trimSpaces(lines.at(k));
        const std::optional<QStringView> sender = espSender(line);
        if (!sender || *sender != host)
            continue;
        const qsizetype m = text::position(line, texts::kRollMarker);
        if (m == 0)
            continue;
        return RollReport{oneCharacterField(line, m + 14), oneCharacterField(line, m + 20),
                          oneCharacterField(line, m + 26),
                          text::trimSpaces(text::partFrom(line, m + 32)).toString()};
    }
    return std::nullopt;
}

} // namespace hgs
