#include "chatlines.h"

#include "codepage.h"

#include <algorithm>
#include <cstring>

namespace hgs {

QByteArray& ChatLines::refill()
{
    m_lines.clear();
    return m_bytes;
}

void ChatLines::clear()
{
    m_lines.clear();
    m_bytes.clear();
}

void ChatLines::findLines()
{
    m_lines.clear();
    const char* const bytes = m_bytes.constData();
    const qsizetype n = m_bytes.size();
    const auto keepLine = [&](qsizetype start, qsizetype end) {
        // A line that trims to empty holds spaces alone.
        if (std::any_of(bytes + start, bytes + end, [](char c) { return c != ' '; }))
            m_lines.push_back({start, end - start});
    };
    qsizetype start = 0;
    while (start < n) {
        const void* found = std::memchr(bytes + start, '\r', size_t(n - start));
        if (!found) {
            // The last line may end at the end of the text.
            keepLine(start, n);
            break;
        }
        const qsizetype carriageReturn = static_cast<const char*>(found) - bytes;
        keepLine(start, carriageReturn);
        // A LF right behind the CR belongs to the line end.
        start = carriageReturn + 1;
        if (start < n && bytes[start] == '\n')
            ++start;
    }
}

QByteArrayView ChatLines::bytesAt(qsizetype i) const
{
    const Span& span = m_lines[size_t(i)];
    return QByteArrayView(m_bytes).sliced(span.offset, span.length);
}

QString ChatLines::at(qsizetype i) const
{
    return codepage::decode(bytesAt(i));
}

qsizetype ChatLines::lineAt(qsizetype position) const
{
    // The spans are in buffer order and don't overlap: the line is the last one starting at or
    // before the position, if the position lies inside it.
    const auto after =
        std::upper_bound(m_lines.begin(), m_lines.end(), position,
                         [](qsizetype pos, const Span& span) { return pos < span.offset; });
    if (after == m_lines.begin())
        return -1;
    const auto line = std::prev(after);
    if (position >= line->offset + line->length)
        return -1;
    return qsizetype(line - m_lines.begin());
}

} // namespace hgs
