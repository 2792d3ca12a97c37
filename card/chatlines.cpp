#include "chatlines.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace hgs {

std::string& ChatLines::refill()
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
    const char* const bytes = m_bytes.data();
    const std::ptrdiff_t n = std::ptrdiff_t(m_bytes.size());
    const auto keepLine = [&](std::ptrdiff_t start, std::ptrdiff_t end) {
        // A line that trims to empty holds spaces alone.
        if (std::any_of(bytes + start, bytes + end, [](char c) { return c != ' '; }))
            m_lines.push_back({start, end - start});
    };
    std::ptrdiff_t start = 0;
    while (start < n) {
        const void* found = std::memchr(bytes + start, '\r', std::size_t(n - start));
        if (!found) {
            // The last line may end at the end of the text.
            keepLine(start, n);
            break;
        }
        const std::ptrdiff_t carriageReturn = static_cast<const char*>(found) - bytes;
        keepLine(start, carriageReturn);
        // A LF right behind the CR belongs to the line end.
        start = carriageReturn + 1;
        if (start < n && bytes[start] == '\n')
            ++start;
    }
}

std::string_view ChatLines::bytesAt(std::ptrdiff_t i) const
{
    const Span& span = m_lines[std::size_t(i)];
    return std::string_view(m_bytes).substr(std::size_t(span.offset), std::size_t(span.length));
}

std::ptrdiff_t ChatLines::lineAt(std::ptrdiff_t position) const
{
    // The spans are in buffer order and don't overlap: the line is the last one starting at or
    // before the position, if the position lies inside it.
    const auto after =
        std::upper_bound(m_lines.begin(), m_lines.end(), position,
                         [](std::ptrdiff_t pos, const Span& span) { return pos < span.offset; });
    if (after == m_lines.begin())
        return -1;
    const auto line = std::prev(after);
    if (position >= line->offset + line->length)
        return -1;
    return line - m_lines.begin();
}

} // namespace hgs
