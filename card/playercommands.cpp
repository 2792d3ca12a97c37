// The player's four requests, each a send to the host and a chat scan in a fixed order.

#include "card.h"
#include "cardtexts.h"

namespace hgs {

void Card::update()
{
    scanChat();
    m_screen.showState(m_state);
}

void Card::roll()
{
    sendToHost(texts::kRollCommand, texts::kRollNotSent);
    scanChat();
    m_screen.showState(m_state);
}

void Card::pass()
{
    sendToHost(texts::kPassCommand, texts::kPassNotSent);
    scanChat();
    m_screen.showState(m_state);
}

void Card::registerPlayer()
{
    scanChat();
    if (m_state.hostname != QStringView(kUnsetMarker))
        sendToHost(texts::kRegisterCommand, texts::kRegistrationNotSent);
    m_screen.showState(m_state);
}

void Card::sendToHost(QStringView request, QStringView notSent)
{
    if (!m_link.sendToHost(m_state.hostname, request.toString()))
        tellPlayer(notSent.toString());
}

} // namespace hgs
