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

bool FrameOutput::cardGone() const
{
    const std::lock_guard lock(m_mutex);
    return m_cardGone;
}

bool FrameOutput::write(const char* bytes, std::size_t size)
{
    while (size > 0) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(size, kWriteChunk));
        if (!WriteFile(m_out, bytes, chunk, &written, nullptr) || written == 0) {
            m_cardGone = true;
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

struct RequestInput::Shared {
    Shared() = default;
    ~Shared()
    {
        CloseHandle(event);
        CloseHandle(stop);
    }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;

    void finish(std::string reason)
    {
        {
            const std::lock_guard lock(mutex);
            ended = true;
            endReason = std::move(reason);
        }
        SetEvent(event);
    }

    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // Set when the serving thread is about to end the process itself: the reader's wait is over.
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::mutex mutex;
    std::deque<wire::Frame> requests;
    bool ended = false;
    std::string endReason;
};

RequestInput::RequestInput(HANDLE in, std::chrono::milliseconds grace)
    : m_shared(std::make_shared<Shared>()), m_thread(read, in, grace, m_shared)
{}

RequestInput::~RequestInput()
{
    SetEvent(m_shared->stop);
    bool ended = false;
    {
        const std::lock_guard lock(m_shared->mutex);
        ended = m_shared->ended;
    }
    // A read that has not ended may never end; the process's end stops it.
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

HANDLE RequestInput::event() const
{
    return m_shared->event;
}

void RequestInput::read(HANDLE in, std::chrono::milliseconds grace, std::shared_ptr<Shared> shared)
{
    wire::FrameReader reader;
    std::vector<char> buffer(64 * 1024);
    std::string reason;
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in, buffer.data(), DWORD(buffer.size()), &got, nullptr) || got == 0) {
            if (reader.pending() > 0)
                reason = "input ended inside a frame";
            break;
        }
        reader.append(buffer.data(), got);
        wire::Frame frame;
        wire::FrameReader::Result result;
        bool taken = false;
        while ((result = reader.next(frame)) == wire::FrameReader::Result::Frame) {
            const std::lock_guard lock(shared->mutex);
            shared->requests.push_back(std::move(frame));
            taken = true;
        }
        // Outside the lock, so that the woken thread does not wait for it.
        if (taken)
            SetEvent(shared->event);
        if (result == wire::FrameReader::Result::Malformed) {
            reason = "malformed request: " + reader.error();
            break;
        }
    }
    shared->finish(reason);
    // Still here after the grace: the serving thread is inside the library and will not come
    // back. The process goes as it is: no library is told (it may hold the loader's lock), no
    // flush waits on a lock the library may hold, and no line is written, since the card has
    // gone or, having broken the wire, ends the bridge itself.
    if (WaitForSingleObject(shared->stop, DWORD(grace.count())) == WAIT_TIMEOUT)
        TerminateProcess(GetCurrentProcess(), 1);
}

bool RequestInput::take(wire::Frame& request)
{
    const std::lock_guard lock(m_shared->mutex);
    if (m_shared->requests.empty())
        return false;
    request = std::move(m_shared->requests.front());
    m_shared->requests.pop_front();
    return true;
}

bool RequestInput::ended()
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->ended && m_shared->requests.empty();
}

std::string RequestInput::endReason()
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->endReason;
}

} // namespace hgs::bridge
