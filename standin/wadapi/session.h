#pragma once
// One open link: the callbacks the caller handed over, the titles registered under it, and the
// chat that fetches and sends reach.

#include "chat.h"
#include "wadapi.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace wadapi {

// Results of the exported functions; the card does not look at them.
enum Result : std::int32_t {
    Done = 0,
    Refused = 1, // out of order, or under a title that is not registered
    Failed = 2,
};

struct Callbacks {
    WadapiStatusCallback status = nullptr;
    WadapiIgnoredCallback ignored = nullptr;
    WadapiTextCallback text = nullptr;
};

// The first `busyAttempts` attempts of every send report busy; the attempt after them goes
// through, and the next attempt starts a new send.
class BusyGate {
public:
    explicit BusyGate(int busyAttempts) : m_busyAttempts(busyAttempts), m_left(busyAttempts) {}

    bool isBusy();

private:
    int m_busyAttempts;
    int m_left;
};

class Session {
public:
    Session(const Callbacks& callbacks, std::unique_ptr<Chat> chat, int busyAttempts);

    Result registerTitle(std::string_view title);
    Result unregisterTitle(std::string_view title);
    // The callbacks run inside these two.
    Result deliverWholeText(std::string_view title);
    Result communicate(std::string_view title, std::string_view target, std::string_view text);

private:
    bool isRegistered(std::string_view title) const;
    void reportStatus(std::string_view status) const;

    Callbacks m_callbacks;
    std::unique_ptr<Chat> m_chat;
    BusyGate m_busy;
    std::set<std::string, std::less<>> m_titles;
};

} // namespace wadapi
