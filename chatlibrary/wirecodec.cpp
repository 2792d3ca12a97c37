/*
 * Turns frames into length-prefixed bytes and back, with kindShape giving the field order in both
 * directions. FrameReader keeps its unread bytes between m_start and m_size of one growing buffer:
 * space and commit add at the end, and next takes whole frames from the front. A frame still
 * incomplete stays where it is and is parsed from its length again on the next call. A malformed
 * one goes through fail, whose message in m_error then stops both intake and parsing.
 */
#include "wirecodec.h"

#include <algorithm>
#include <cstring>

namespace hgs::wire {
namespace {

void putU32(std::string& out, std::uint32_t value)
{
    // Shifts fix the byte order whatever the machine's own: 0x0102 goes out as 02 01 00 00.
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    out.append(bytes, 4);
}

std::uint32_t getU32(const char* bytes)
{
    // Read as unsigned, because where char is signed a byte such as 0xFF would become -1 and fill
    // the higher bits.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
           std::uint32_t(b[3]) << 24;
}

} // namespace

bool encodeFrame(const Frame& frame, std::string& out)
{
    const auto shape = kindShape(frame.kind);
    if (!shape)
        return false;
    std::size_t numbers = 0;
    std::size_t texts = 0;
    // The first pass checks the fields and adds up the body, so a refusal leaves `out` untouched.
    // The body starts at 1 for the kind byte; a Text frame of 5 bytes has a body of 1 + 4 + 5 = 10
    // and takes 14 bytes with its length.
    std::size_t body = 1;
    for (const char field : *shape) {
        if (field == 'N') {
            if (numbers++ >= frame.numbers.size())
                return false;
            body += 4;
        } else {
            if (texts >= frame.texts.size() || frame.texts[texts].size() > kMaxTextBytes)
                return false;
            body += 4 + frame.texts[texts++].size();
        }
    }
    // Fields left over are refused as well as missing ones.
    if (numbers != frame.numbers.size() || texts != frame.texts.size())
        return false;

    out.reserve(out.size() + kLengthBytes + body);
    putU32(out, std::uint32_t(body));
    out.push_back(char(frame.kind));
    numbers = texts = 0;
    for (const char field : *shape) {
        if (field == 'N') {
            putU32(out, std::uint32_t(frame.numbers[numbers++]));
        } else {
            const std::string& text = frame.texts[texts++];
            putU32(out, std::uint32_t(text.size()));
            out.append(text);
        }
    }
    return true;
}

std::string textFrameHead(Kind kind, std::size_t textBytes)
{
    std::string head;
    // A kind that does not exist has no shape, which also compares unequal to "T".
    if (kindShape(kind) != "T" || textBytes > kMaxTextBytes)
        return head;
    putU32(head, std::uint32_t(1 + 4 + textBytes));
    head.push_back(char(kind));
    putU32(head, std::uint32_t(textBytes));
    return head;
}

void FrameReader::append(const char* bytes, std::size_t size)
{
    std::memcpy(space(size), bytes, size);
    commit(size);
}

char* FrameReader::space(std::size_t size)
{
    // Drop what earlier frames used once it is most of the buffer, so that the buffer stays
    // about one frame long however long the stream runs.
    if (m_start > 0 && m_start >= m_size / 2) {
        // memmove because the ranges can overlap: with m_size 5 and m_start 2, three bytes move
        // down by two.
        std::memmove(m_buffer.get(), m_buffer.get() + m_start, m_size - m_start);
        m_size -= m_start;
        m_start = 0;
    }
    if (m_size + size > m_capacity) {
        // At least doubling keeps a stream of small pieces from copying the buffer for each of
        // them.
        const std::size_t capacity = std::max(m_size + size, m_capacity * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        if (m_size > 0)
            std::memcpy(grown.get(), m_buffer.get(), m_size);
        m_buffer = std::move(grown);
        m_capacity = capacity;
    }
    m_spaceAsked = size;
    return m_buffer.get() + m_size;
}

void FrameReader::commit(std::size_t written)
{
    // After a malformed frame nothing more is taken in.
    if (m_error.empty())
        m_size += std::min(written, m_spaceAsked);
    // A second commit without a new call to space adds nothing.
    m_spaceAsked = 0;
}

FrameReader::Result FrameReader::fail(std::string why)
{
    // A non-empty m_error is itself the malformed mark, so `why` must never be empty.
    m_error = std::move(why);
    m_size = 0;
    m_start = 0;
    return Result::Malformed;
}

Frame FrameView::toFrame() const
{
    Frame frame{kind, numbers, {}};
    for (const std::string_view text : texts)
        frame.texts.emplace_back(text);
    return frame;
}

FrameReader::Result FrameReader::next(Frame& frame)
{
    FrameView view;
    const Result result = next(view);
    // The caller's frame keeps its old contents unless a whole one was read.
    if (result == Result::Frame)
        frame = view.toFrame();
    return result;
}

FrameReader::Result FrameReader::next(FrameView& frame)
{
    if (!m_error.empty())
        return Result::Malformed;
    if (pending() < kLengthBytes)
        return Result::NeedMore;
    const char* head = m_buffer.get() + m_start;
    const std::uint32_t body = getU32(head);
    if (body == 0)
        return fail("empty frame");
    // Checked before the length is added to kLengthBytes below, where a value near the 32-bit
    // limit would wrap round to a small sum.
    if (body > kMaxBodyBytes)
        return fail("frame of " + std::to_string(body) + " bytes, more than the " +
                    std::to_string(kMaxBodyBytes) + " allowed");
    // Nothing is set aside for a length that has only been claimed: the buffer grows with the
    // bytes that really come.
    if (pending() < kLengthBytes + body)
        return Result::NeedMore;

    const char* at = head + kLengthBytes;
    const char* const end = at + body;
    // A body of at least one byte has been ensured above, so the kind can be read.
    const auto kind = Kind(static_cast<unsigned char>(*at++));
    const auto shape = kindShape(kind);
    if (!shape)
        return fail("unknown frame kind " + std::to_string(unsigned(kind)));
    FrameView parsed;
    parsed.kind = kind;
    for (const char field : *shape) {
        if (end - at < 4)
            return fail("frame ends inside a field");
        const std::uint32_t value = getU32(at);
        at += 4;
        if (field == 'N') {
            parsed.numbers.push_back(std::int32_t(value));
            continue;
        }
        if (value > kMaxTextBytes)
            return fail("text of " + std::to_string(value) + " bytes, more than the " +
                        std::to_string(kMaxTextBytes) + " allowed");
        // Compared with the bytes left, so that no pointer is formed past the buffer.
        if (std::uint32_t(end - at) < value)
            return fail("text runs past the end of its frame");
        parsed.texts.emplace_back(at, value);
        at += value;
    }
    if (at != end)
        return fail("frame longer than its fields");
    // Only a fully checked frame is consumed. Its bytes stay in place, which keeps the views in
    // `parsed` valid until space moves or replaces the buffer.
    m_start += kLengthBytes + body;
    frame = std::move(parsed);
    return Result::Frame;
}

} // namespace hgs::wire
