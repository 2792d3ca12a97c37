/*
 * Joins pieces of output into lines and keeps the newest few: take() fills an open line, keep()
 * files it once its line break comes, and lines() reads both.
 */
#include "lastlines.h"

#include <QString>

namespace hgs {

LastLines::LastLines(int count, qsizetype lineBytes) : m_count(count), m_lineBytes(lineBytes) {}

void LastLines::take(QByteArrayView piece)
{
    while (!piece.isEmpty()) {
        const qsizetype end = piece.indexOf('\n');
        const QByteArrayView part = end < 0 ? piece : piece.first(end);
        // Bytes past the limit are dropped: with a limit of 400 and 390 held, a part of 30 adds
        // 10.
        if (m_open.size() < m_lineBytes)
            m_open.append(part.first(qMin(part.size(), m_lineBytes - m_open.size())));
        if (end < 0)
            return;
        keep(std::exchange(m_open, {}));
        piece = piece.sliced(end + 1);
    }
}

void LastLines::keep(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.trimmed().isEmpty())
        return;
    m_lines.push_back(std::move(line));
    if (m_lines.size() > std::size_t(m_count))
        m_lines.pop_front();
}

QStringList LastLines::lines() const
{
    // Works on a copy, so the open line can still grow with the next piece.
    std::deque<QByteArray> all = m_lines;
    if (!m_open.trimmed().isEmpty()) {
        all.push_back(m_open);
        if (all.size() > std::size_t(m_count))
            all.pop_front();
    }
    QStringList decoded;
    for (const QByteArray& line : all)
        decoded << QString::fromLocal8Bit(line);
    return decoded;
}

} // namespace hgs
