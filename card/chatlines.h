#pragma once
// The chat's non-blank lines in chat order (the card's walist), as the scratch file gave them
// back: one buffer of the chat's bytes in the code page, and where each line lies in it. A scan
// of a long chat reuses the buffer and the list of places instead of making one text per line.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <vector>

namespace hgs {

class ChatLines {
public:
    // The buffer to read the chat's bytes into, with no lines any more; findLines() then finds
    // them. The buffer keeps its memory from the last chat.
    QByteArray& refill();
    // The non-blank lines of the buffer, untrimmed: a line ends at CR, and a LF right behind that
    // CR belongs to the line end; any other LF is part of the line. A line of spaces alone is
    // dropped.
    void findLines();
    // No bytes and no lines.
    void clear();

    qsizetype count() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // Line i as text, and as the bytes it is.
    QString at(qsizetype i) const;
    QByteArrayView bytesAt(qsizetype i) const;
    QByteArrayView bytes() const { return m_bytes; }
    // Where line i starts in bytes().
    qsizetype offsetOf(qsizetype i) const { return m_lines[size_t(i)].offset; }
    // The line that holds position `position` of bytes(), or -1.
    qsizetype lineAt(qsizetype position) const;

private:
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    QByteArray m_bytes;
    std::vector<Span> m_lines;
};

} // namespace hgs
