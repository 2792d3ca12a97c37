#include "card.h"

namespace hgs {

Card::Card(ChatLink& link, CardScreen& screen, QString scratchPath)
    : m_link(link), m_screen(screen), m_scratchPath(std::move(scratchPath)), m_display(m_state),
      m_capture(m_link, m_state, m_scratchPath), m_scan(m_state, m_screen, m_capture, m_display),
      m_commands(m_link, m_state, m_scan, m_screen)
{
    m_link.setChatTextReceiver([this](const DeliveredText& delivered) {
        m_state.worldsawaytext = delivered.text;
        m_capture.remember(delivered);
    });
}

Card::~Card()
{
    // The link may outlive the card; it must not write into a card that is gone.
    m_link.setChatTextReceiver({});
}

void Card::load()
{
    m_link.openChatLink();
}

void Card::unload()
{
    m_link.closeChatLink();
}

void Card::update()
{
    m_commands.update();
}

void Card::roll()
{
    m_commands.roll();
}

void Card::pass()
{
    m_commands.pass();
}

void Card::registerPlayer()
{
    m_commands.registerPlayer();
}

void Card::scanChat()
{
    m_scan.run();
}

void Card::showRoll()
{
    m_display.show();
}

} // namespace hgs
