#include "playercommands.h"

#include "cardscreen.h"
#include "cardstate.h"
#include "cardtexts.h"
#include "chatlink.h"
#include "chatscan.h"

namespace hgs {

PlayerCommands::PlayerCommands(ChatLink& link, const CardState& state, ChatScan& scan,
                               CardScreen& screen)
    : m_link(link), m_state(state), m_scan(scan), m_screen(screen)
{}

void PlayerCommands::send(QStringView text, QStringView notSent)
{
    if (!m_link.sendToHost(m_state.hostname, text.toString()))
        m_screen.showMessage(notSent.toString());
}

void PlayerCommands::update()
{
    m_scan.run();
}

// Roll and pass go out even while no host is known (to the unset marker); the scan that follows
// then tells the player.
void PlayerCommands::roll()
{
    send(texts::kRollCommand, texts::kRollNotSent);
    m_scan.run();
}

void PlayerCommands::pass()
{
    send(texts::kPassCommand, texts::kPassNotSent);
    m_scan.run();
}

void PlayerCommands::registerPlayer()
{
    m_scan.run();
    if (m_state.hostname != QStringView(kUnsetMarker))
        send(texts::kRegisterCommand, texts::kRegistrationNotSent);
}

} // namespace hgs
