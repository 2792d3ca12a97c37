#pragma once
// The bridge's ends of the wire: frames out on standard output, requests in from standard input
// on a thread of their own, handed to the thread that owns the message loop through an event.

#include "wirecodec.h"

#include <deque>
#include <mutex>
#include <string_view>
#include <thread>
#include <windows.h>

namespace hgs::bridge {

// Standard output as raw bytes: the handle is written directly, so no text-mode conversion of
// the C runtime ever touches a frame.
class FrameOutput {
public:
    explicit FrameOutput(HANDLE out) : m_out(out) {}

    // Writes the whole frame or nothing; callbacks may come on any thread the library likes.
    // False when the frame cannot be written (a text past the bound, or the card gone).
    bool send(const wire::Frame& frame);
    // A frame of one text, written from where the text lies: a whole chat is not copied first.
    bool sendText(wire::Kind kind, std::string_view text);

private:
    bool write(const char* bytes, std::size_t size);

    HANDLE m_out;
    std::mutex m_mutex;
    std::string m_bytes;
};

class RequestInput {
public:
    explicit RequestInput(HANDLE in);
    ~RequestInput();
    RequestInput(const RequestInput&) = delete;
    RequestInput& operator=(const RequestInput&) = delete;

    // Signalled whenever requests have come or the input has ended.
    HANDLE event() const { return m_event; }
    // The next request, if one has come.
    bool take(wire::Frame& request);
    // True once standard input is closed or sent a malformed frame, and every request before
    // that has been taken.
    bool ended();
    // Why the input ended, empty when it was simply closed.
    std::string endReason();

private:
    void read();
    void finish(std::string reason);

    HANDLE m_in;
    HANDLE m_event;
    std::mutex m_mutex;
    std::deque<wire::Frame> m_requests;
    bool m_ended = false;
    std::string m_endReason;
    std::thread m_thread;
};

} // namespace hgs::bridge
