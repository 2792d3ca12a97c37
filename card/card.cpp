#include "card.h"

#include "rolldisplay.h"

namespace hgs {

Card::Card(ChatLink& link, CardScreen& screen, QString scratchPath)
    : m_link(link), m_screen(screen), m_scratch(std::move(scratchPath))
{
    m_link.setChatTextReceiver(
        [this](QByteArrayView text) { m_state.worldsawaytext.assign(text); });
}

Card::~Card()
{
    // The link may outlive the card; it must not write into a card that is gone.
    m_link.setChatTextReceiver({});
}

void Card::showRoll()
{
    const ShownRoll shown =
        displayRoll({m_state.dataone, m_state.datatwo, m_state.datathree, m_state.datafour},
                    {m_state.playerpoints, m_state.current});
    m_state.firstpig = shown.firstPig;
    m_state.secondpig = shown.secondPig;
    m_state.playerpoints = shown.points.total;
    m_state.current = shown.points.current;
}

void Card::tellPlayer(const QString& text)
{
    m_screen.showState(m_state);
    m_screen.showMessage(text);
}

} // namespace hgs
