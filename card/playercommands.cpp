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
    m_link.sendToHost(m_state.hostname, texts::kRollCommand.toString());
    scanChat();
    m_screen.showState(m_state);
}

void Card::pass()
{
    m_link.sendToHost(m_state.hostname, texts::kPassCommand.toString());
    scanChat();
    m_screen.showState(m_state);
}

void Card::registerPlayer()
{
    scanChat();
    if (m_state.hostname != QStringView(kUnsetMarker))
        m_link.sendToHost(m_state.hostname, texts::kRegisterCommand.toString());
    m_screen.showState(m_state);
}

} // namespace hgs
