// The player's four requests, each a send to the host and a chat scan in a fixed order.

#include "card.h"
#include "cardtexts.h"
#include "qtstrings.h"

namespace hgs {

Task<> Card::updateCommand()
{
    co_await scanChat();
    emit stateChanged();
}

Task<> Card::rollCommand()
{
    co_await sendToHost(QStringView(texts::kRollCommand), QStringView(texts::kRollNotSent));
    co_await scanChat();
    emit stateChanged();
}

Task<> Card::passCommand()
{
    co_await sendToHost(QStringView(texts::kPassCommand), QStringView(texts::kPassNotSent));
    co_await scanChat();
    emit stateChanged();
}

Task<> Card::registerCommand()
{
    co_await scanChat();
    if (m_state.host != QStringView(kUnsetMarker))
        co_await sendToHost(QStringView(texts::kRegisterCommand),
                            QStringView(texts::kRegistrationNotSent));
    emit stateChanged();
}

Task<> Card::sendToHost(QStringView request, QStringView notSent)
{
    // Awaited on a line of its own: GCC 12 miscompiles a co_await inside a condition.
    const bool conveyed =
        co_await m_link.sendToHost(toU16String(m_state.host), toU16String(request));
    if (!conveyed)
        co_await tellPlayer(notSent.toString());
}

} // namespace hgs
