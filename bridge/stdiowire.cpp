#include "stdiowire.h"

#include <algorithm>
#include <vector>

namespace hgs::bridge {

namespace {

// A long text goes out in pieces of this size, so that the card reads one piece while the next
// is written, rather than both waiting for the pipe in turn.
constexpr std::size_t kWriteChunk = 64 * 1024;

} // namespace

bool FrameOutput::send(const wire::Frame& frame)
{
    const std::lock_guard lock(m_mutex);
    m_bytes.clear();
    return wire::encodeFrame(frame, m_bytes) && write(m_bytes.data(), m_bytes.size());
}

bool FrameOutput::sendText(wire::Kind kind, std::string_view text)
{
    const std::lock_guard lock(m_mutex);
    const std::string head = wire::textFrameHead(kind, text.size());
    return !head.empty() && write(head.data(), head.size()) && write(text.data(), text.size());
}

bool FrameOutput::write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(size, kWriteChunk));
        if (!WriteFile(m_out, bytes, chunk, &written, nullptr) || written == 0)
            return false;
        bytes += written;
        size -= written;
    }
    return true;
}

RequestInput::RequestInput(HANDLE in)
    : m_in(in), m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_thread([this] { read(); })
{}

RequestInput::~RequestInput()
{
    // The reader stops by itself at the end of the input, which is when the bridge stops.
    if (m_thread.joinable())
        m_thread.join();
    CloseHandle(m_event);
}

void RequestInput::read()
{
    wire::FrameReader reader;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(m_in, buffer.data(), DWORD(buffer.size()), &got, nullptr) || got == 0) {
            finish(reader.pending() > 0 ? "input ended inside a frame" : "");
            return;
        }
        reader.append(buffer.data(), got);
        wire::Frame frame;
        wire::FrameReader::Result result;
        bool taken = false;
        while ((result = reader.next(frame)) == wire::FrameReader::Result::Frame) {
            const std::lock_guard lock(m_mutex);
            m_requests.push_back(std::move(frame));
            taken = true;
        }
        // Outside the lock, so that the woken thread does not wait for it.
        if (taken)
            SetEvent(m_event);
        if (result == wire::FrameReader::Result::Malformed) {
            finish("malformed request: " + reader.error());
            return;
        }
    }
}

void RequestInput::finish(std::string reason)
{
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_endReason = std::move(reason);
    }
    SetEvent(m_event);
}

bool RequestInput::take(wire::Frame& request)
{
    const std::lock_guard lock(m_mutex);
    if (m_requests.empty())
        return false;
    request = std::move(m_requests.front());
    m_requests.pop_front();
    return true;
}

bool RequestInput::ended()
{
    const std::lock_guard lock(m_mutex);
    return m_ended && m_requests.empty();
}

std::string RequestInput::endReason()
{
    const std::lock_guard lock(m_mutex);
    return m_endReason;
}

} // namespace hgs::bridge
