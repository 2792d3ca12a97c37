#include "card.h"
#include "cardtexts.h"
#include "chatcapture.h"
#include "chatpasses.h"

namespace hgs {

Task<> Card::scanChat()
{
    // The text arrives in the chat text through the link's text receiver before the fetch
    // ends; when nothing arrives, the former text goes through the scratch file again.
    co_await m_link.fetchChatText();
    if (std::optional<std::u16string> failure =
            captureChat(m_scratch, m_state.chatText, m_state.chatLines)) {
        co_await tellPlayer(std::move(*failure));
        co_return;
    }
    const ChatLines& lines = m_state.chatLines;
    const std::u16string_view unset(kUnsetMarker);

    const HostPassResult hosts = m_passes.hostPass(lines, m_state.host);
    if (hosts.newHost) {
        m_state.host = std::move(*hosts.newHost);
        co_await tellPlayer(std::u16string(texts::kRegisteredMessage));
        co_return;
    }
    if (m_state.host == unset) {
        co_await tellPlayer(std::u16string(texts::kNoHostMessage));
        co_return;
    }

    // A name once learned stays, also when the host changes.
    if (m_state.playerName == unset) {
        if (std::optional<std::u16string> name =
                m_passes.confirmedName(lines, hosts.announcementIndex, m_state.host))
            m_state.playerName = std::move(*name);
        else
            co_return;
    }

    if (std::optional<RollReport> report =
            m_passes.lastRollReport(lines, hosts.announcementIndex, m_state.host))
        m_state.report = std::move(*report);
    showRoll();
}

} // namespace hgs
