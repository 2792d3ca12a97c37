/*
 * Serves fetches and sends for registered titles, answering through the caller's callbacks before
 * each call returns. A send passes the title check, then the busy gate, and only then reaches the
 * chat, whose outcome becomes both a status text and a result. A fetch lets the chat append to a
 * prepared buffer that is handed on without a copy.
 */
#include "session.h"

#include "countedstring.h"

namespace wadapi {
namespace {

// The statuses of one attempt. Only "6" means anything to the card: try again.
constexpr std::string_view conveyedStatus = "0";
constexpr std::string_view noSuchAvatarStatus = "1";
constexpr std::string_view notRecordedStatus = "2";
constexpr std::string_view busyStatus = "6";

std::string_view statusOf(Delivery delivery)
{
    switch (delivery) {
    case Delivery::Conveyed:
        return conveyedStatus;
    case Delivery::NoSuchAvatar:
        return noSuchAvatarStatus;
    case Delivery::NotRecorded:
        break;
    }
    return notRecordedStatus;
}

} // namespace

bool BusyGate::isBusy()
{
    // With two busy attempts, calls answer true, true, false, and the false one refills the
    // counter for the next send.
    if (m_left > 0) {
        --m_left;
        return true;
    }
    m_left = m_busyAttempts;
    return false;
}

Session::Session(const Callbacks& callbacks, std::unique_ptr<Chat> chat, int busyAttempts)
    : m_callbacks(callbacks), m_chat(std::move(chat)), m_busy(busyAttempts)
{}

Result Session::registerTitle(std::string_view title)
{
    // The titles form a set, so registering one twice still returns Done and a single unregister
    // removes it.
    m_titles.emplace(title);
    return Done;
}

Result Session::unregisterTitle(std::string_view title)
{
    const auto found = m_titles.find(title);
    if (found == m_titles.end())
        return Refused;
    m_titles.erase(found);
    return Done;
}

Result Session::deliverWholeText(std::string_view title)
{
    if (!isRegistered(title))
        return Refused;
    // The text goes straight behind the room for its count: a long chat is held once, not twice.
    std::string prefixed(CountedString::countSize, '\0');
    if (!m_chat->appendWholeText(prefixed))
        return Failed;
    if (m_callbacks.text != nullptr) {
        // The named object keeps the bytes alive until the callback returns; the pointer is
        // invalid after this block.
        const CountedString counted = CountedString::adopt(std::move(prefixed));
        m_callbacks.text(counted.data());
    }
    return Done;
}

Result Session::communicate(std::string_view title, std::string_view target, std::string_view text)
{
    if (!isRegistered(title))
        return Refused;
    // Asked after the title check, so a refused call uses up no busy attempt.
    if (m_busy.isBusy()) {
        reportStatus(busyStatus);
        return Done;
    }
    const Delivery delivery = m_chat->deliver(target, text);
    reportStatus(statusOf(delivery));
    return delivery == Delivery::Conveyed ? Done : Failed;
}

bool Session::isRegistered(std::string_view title) const
{
    return m_titles.find(title) != m_titles.end();
}

void Session::reportStatus(std::string_view status) const
{
    if (m_callbacks.status == nullptr)
        return;
    const CountedString counted(status);
    m_callbacks.status(counted.data());
}

} // namespace wadapi
