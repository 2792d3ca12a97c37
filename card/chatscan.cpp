#include "card.h"
#include "cardtexts.h"
#include "chatcapture.h"
#include "chatpasses.h"
#include "codepage.h"

namespace hgs {

namespace {

// The passes over the library's code page, their texts encoded once for the program's run.
const ChatPasses& passes()
{
    static const ChatPasses inCodePage(codepage::ansiCodePage());
    return inCodePage;
}

// The core's view of a text of the card's state, without a copy.
std::u16string_view wide(const QString& text)
{
    return std::u16string_view(QStringView(text).utf16(), std::size_t(text.size()));
}

} // namespace

Task<> Card::scanChat()
{
    // The text arrives in the chat text through the link's text receiver before the fetch
    // ends; when nothing arrives, the former text goes through the scratch file again.
    co_await m_link.fetchChatText();
    if (std::optional<std::u16string> failure =
            captureChat(m_scratch, m_state.chatText, m_state.chatLines)) {
        co_await tellPlayer(QString::fromStdU16String(*failure));
        co_return;
    }
    const ChatLines& lines = m_state.chatLines;
    const QStringView unset(kUnsetMarker);

    const HostPassResult hosts = passes().hostPass(lines, wide(m_state.host));
    if (hosts.newHost) {
        m_state.host = QString::fromStdU16String(*hosts.newHost);
        co_await tellPlayer(QStringView(texts::kRegisteredMessage).toString());
        co_return;
    }
    if (m_state.host == unset) {
        co_await tellPlayer(QStringView(texts::kNoHostMessage).toString());
        co_return;
    }

    // A name once learned stays, also when the host changes.
    if (m_state.playerName == unset) {
        if (std::optional<std::u16string> name =
                passes().confirmedName(lines, hosts.announcementIndex, wide(m_state.host)))
            m_state.playerName = QString::fromStdU16String(*name);
        else
            co_return;
    }

    if (std::optional<RollReport> report =
            passes().lastRollReport(lines, hosts.announcementIndex, wide(m_state.host)))
        m_state.report = std::move(*report);
    showRoll();
}

} // namespace hgs
