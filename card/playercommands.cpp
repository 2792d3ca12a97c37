#include "playercommands.h"

#include "cardstate.h"
#include "cardtexts.h"
#include "chatlink.h"
#include "chatscan.h"

namespace hgs {

PlayerCommands::PlayerCommands(ChatLink& link, const CardState& state, ChatScan& scan)
    : m_link(link), m_state(state), m_scan(scan)
{}

void PlayerCommands::update()
{
    m_scan.run();
}

// Roll and pass go out even while no host is known (to the unset marker); the scan that follows
// then tells the player.
void PlayerCommands::roll()
{
    m_link.sendToHost(m_state.hostname, texts::kRollCommand.toString());
    m_scan.run();
}

void PlayerCommands::pass()
{
    m_link.sendToHost(m_state.hostname, texts::kPassCommand.toString());
    m_scan.run();
}

void PlayerCommands::registerPlayer()
{
    m_scan.run();
    if (m_state.hostname != QStringView(kUnsetMarker))
        m_link.sendToHost(m_state.hostname, texts::kRegisterCommand.toString());
}

} // namespace hgs
