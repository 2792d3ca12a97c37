#pragma once
// Frames to bytes and bytes to frames, for both ends of the wire (wireformat.h).

#include "wireformat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hgs::wire {

// A frame's fields, numbers and texts each in the order of the kind's shape.
struct Frame {
    Kind kind{};
    std::vector<std::int32_t> numbers;
    std::vector<std::string> texts;

    bool operator==(const Frame&) const = default;
};

// A frame as the reader found it: the texts are views into the reader's buffer, good until the
// reader is next used, so that a whole chat is not copied once more on its way.
struct FrameView {
    Kind kind{};
    std::vector<std::int32_t> numbers;
    std::vector<std::string_view> texts;

    Frame toFrame() const;
};

// Appends the frame's bytes to `out`. Returns false, and appends nothing, when the fields do not
// match the kind's shape or a text is longer than kMaxTextBytes.
bool encodeFrame(const Frame& frame, std::string& out);

// The bytes ahead of the text in a frame of a kind whose one field is a text (a status, a chat
// text), so that a long text can be written from where it lies; empty when the kind has another
// shape or the text is longer than kMaxTextBytes. The head and the text are encodeFrame's bytes.
std::string textFrameHead(Kind kind, std::size_t textBytes);

// Takes the bytes as they arrive, in pieces of any size, and gives back whole frames. Every
// length is checked against the bytes of its frame and against the bounds before anything is
// taken from it; after one malformed frame the reader stays malformed.
class FrameReader {
public:
    enum class Result { Frame, NeedMore, Malformed };

    void append(const char* bytes, std::size_t size);
    // Room for `size` more bytes at the end, to read into where they will stay; then commit()
    // says how many of them were written. The room lasts until the reader is next used.
    char* space(std::size_t size);
    void commit(std::size_t written);
    // The next whole frame into `frame`, or NeedMore when its bytes have not all come yet.
    Result next(Frame& frame);
    Result next(FrameView& frame);
    // Why the stream is malformed, once next() said so.
    const std::string& error() const { return m_error; }
    // Bytes taken in and not yet returned as a frame.
    std::size_t pending() const { return m_size - m_start; }

private:
    Result fail(std::string why);

    // Bytes as they came, not set to anything first: a chat is written into them only once.
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::size_t m_start = 0;
    std::size_t m_spaceAsked = 0;
    std::string m_error;
};

} // namespace hgs::wire
