#pragma once
// The last few lines that a program wrote, taken in the pieces in which they come: what the
// player is shown of a program that ended before it answered.

#include <QByteArray>
#include <QByteArrayView>
#include <QStringList>
#include <deque>

namespace hgs {

class LastLines {
public:
    // Keeps `count` lines, each cut after `lineBytes` bytes, so that a program that writes
    // without end costs no more.
    explicit LastLines(int count = 4, qsizetype lineBytes = 400);

    void take(QByteArrayView piece);
    // The lines kept, oldest first, without blank ones; a last line without its line break is
    // one of them. Decoded as the system writes text.
    QStringList lines() const;

private:
    void keep(QByteArray line);

    int m_count;
    qsizetype m_lineBytes;
    std::deque<QByteArray> m_lines;
    QByteArray m_open;
};

} // namespace hgs
