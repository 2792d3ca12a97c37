// The player's four requests, each a send to the host and a chat scan in a fixed order.

#include "card.h"
#include "cardtexts.h"

namespace hgs {

Task<> Card::updateCommand()
{
    co_await scanChat();
    m_observer.stateChanged();
}

Task<> Card::rollCommand()
{
    co_await sendToHost((texts::kRollCommand), (texts::kRollNotSent));
    co_await scanChat();
    m_observer.stateChanged();
}

Task<> Card::passCommand()
{
    co_await sendToHost((texts::kPassCommand), (texts::kPassNotSent));
    co_await scanChat();
    m_observer.stateChanged();
}

Task<> Card::registerCommand()
{
    co_await scanChat();
    if (m_state.host != kUnsetMarker)
        co_await sendToHost((texts::kRegisterCommand), (texts::kRegistrationNotSent));
    m_observer.stateChanged();
}

Task<> Card::sendToHost(std::u16string_view request, std::u16string_view notSent)
{
    // Awaited on a line of its own: GCC 12 miscompiles a co_await inside a condition.
    const bool conveyed = co_await m_link.sendToHost(m_state.host, request);
    if (!conveyed)
        co_await tellPlayer(std::u16string(notSent));
}

} // namespace hgs
