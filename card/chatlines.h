#pragma once
// The chat's non-blank lines in chat order (the card's walist). The lines are views into one
// buffer, so a scan of a long chat makes one allocation instead of one per line.

#include <QString>
#include <QStringView>
#include <vector>

namespace hgs {

class ChatLines {
public:
    // Starts anew, with no lines, on `text` as the buffer that append() takes its lines from.
    void setBuffer(QString text);
    // Appends the part [offset, offset + length) of the buffer as the last line.
    void append(qsizetype offset, qsizetype length);

    qsizetype count() const { return qsizetype(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    QStringView at(qsizetype i) const;
    // Where line i starts in the buffer.
    qsizetype offsetOf(qsizetype i) const { return m_lines[size_t(i)].offset; }
    const QString& buffer() const { return m_buffer; }
    // The line that holds buffer position `position`, or -1.
    qsizetype lineAt(qsizetype position) const;

private:
    struct Span {
        qsizetype offset;
        qsizetype length;
    };
    QString m_buffer;
    std::vector<Span> m_lines;
};

} // namespace hgs
