#include "card.h"
#include "cardtexts.h"
#include "chatcapture.h"
#include "chatpasses.h"

namespace hgs {

void Card::scanChat()
{
    // The text arrives in worldsawaytext through the link's text receiver before this returns;
    // when nothing arrives, the former text goes through the scratch file again.
    m_link.fetchChatText();
    if (const std::optional<QString> failure =
            captureChat(m_scratch, m_state.worldsawaytext, m_state.walist)) {
        tellPlayer(*failure);
        return;
    }
    const ChatLines& lines = m_state.walist;
    const QStringView unset(kUnsetMarker);

    const HostPassResult hosts = hostPass(lines, m_state.hostname);
    if (hosts.newHost) {
        m_state.hostname = *hosts.newHost;
        tellPlayer(texts::kRegisteredMessage.toString());
        return;
    }
    if (m_state.hostname == unset) {
        tellPlayer(texts::kNoHostMessage.toString());
        return;
    }

    // A name once learned stays, also when the host changes.
    if (m_state.playername == unset) {
        if (std::optional<QString> name =
                confirmedName(lines, hosts.announcementIndex, m_state.hostname))
            m_state.playername = std::move(*name);
        else
            return;
    }

    if (std::optional<RollReport> report =
            lastRollReport(lines, hosts.announcementIndex, m_state.hostname)) {
        m_state.dataone = std::move(report->firstPig);
        m_state.datatwo = std::move(report->secondPig);
        m_state.datathree = std::move(report->resultCode);
        m_state.datafour = std::move(report->points);
    }
    showRoll();
}

} // namespace hgs
