#pragma once
// The chat's non-blank lines in chat order (the card's walist), as the scratch file gave them
// back: one buffer of the chat's bytes in the code page, and where each line lies in it. A scan
// of a long chat reuses the buffer and the list of places instead of making one text per line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hgs {

class ChatLines {
public:
    // The buffer to read the chat's bytes into, with no lines any more; findLines() then finds
    // them. The buffer keeps its memory from the last chat.
    std::string& refill();
    // The non-blank lines of the buffer, untrimmed: a line ends at CR, and a LF right behind that
    // CR belongs to the line end; any other LF is part of the line. A line of spaces alone is
    // dropped.
    void findLines();
    // No bytes and no lines.
    void clear();

    std::ptrdiff_t count() const { return std::ptrdiff_t(m_lines.size()); }
    bool isEmpty() const { return m_lines.empty(); }
    // Line i, the bytes it is.
    std::string_view bytesAt(std::ptrdiff_t i) const;
    std::string_view bytes() const { return m_bytes; }
    // Where line i starts in bytes().
    std::ptrdiff_t offsetOf(std::ptrdiff_t i) const { return m_lines[std::size_t(i)].offset; }
    // The line that holds position `position` of bytes(), or -1.
    std::ptrdiff_t lineAt(std::ptrdiff_t position) const;

private:
    struct Span {
        std::ptrdiff_t offset;
        std::ptrdiff_t length;
    };
    std::string m_bytes;
    std::vector<Span> m_lines;
};

} // namespace hgs
