#include "chatlines.h"

#include <algorithm>

namespace hgs {

void ChatLines::setBuffer(QString text)
{
    m_lines.clear();
    m_buffer = std::move(text);
}

void ChatLines::append(qsizetype offset, qsizetype length)
{
    Q_ASSERT(offset >= 0 && length >= 0 && offset + length <= m_buffer.size());
    m_lines.push_back({offset, length});
}

QStringView ChatLines::at(qsizetype i) const
{
    const Span& span = m_lines[size_t(i)];
    return QStringView(m_buffer).sliced(span.offset, span.length);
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
