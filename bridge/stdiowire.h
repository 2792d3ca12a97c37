#pragma once
// The bridge's ends of the wire: frames out on standard output, requests in from standard input
// on a thread of their own, handed to the thread that owns the message loop through an event.

#include "wirecodec.h"

#include <chrono>
#include <deque>
#include <memory>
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
    // True once a write failed: the card no longer reads.
    bool cardGone() const;

private:
    bool write(const char* bytes, std::size_t size);

    HANDLE m_out;
    mutable std::mutex m_mutex;
    std::string m_bytes;
    bool m_cardGone = false;
};

class RequestInput {
public:
    // Once the input has ended, the bridge has `grace` to end: a library that never returns
    // holds the thread that would end it, so past that the reader ends the whole process itself,
    // and Wine with it, rather than outlive the card.
    RequestInput(HANDLE in, std::chrono::milliseconds grace);
    // The process is about to end: the reader stops waiting for that. A reader still inside a
    // read is left there, and goes with the process.
    ~RequestInput();
    RequestInput(const RequestInput&) = delete;
    RequestInput& operator=(const RequestInput&) = delete;

    // Signalled whenever requests have come or the input has ended.
    HANDLE event() const;
    // The next request, if one has come.
    bool take(wire::Frame& request);
    // True once standard input is closed or sent a malformed frame, and every request before
    // that has been taken.
    bool ended();
    // Why the input ended, empty when it was simply closed.
    std::string endReason();

private:
    // What the reader and the serving thread share; the reader keeps it while it may still read.
    struct Shared;

    static void read(HANDLE in, std::chrono::milliseconds grace, std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

} // namespace hgs::bridge
