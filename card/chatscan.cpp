#include "chatscan.h"

#include "cardscreen.h"
#include "cardstate.h"
#include "cardtexts.h"
#include "chatcapture.h"
#include "chatpasses.h"
#include "rolldisplay.h"

namespace hgs {

ChatScan::ChatScan(CardState& state, CardScreen& screen, ChatCapture& capture, RollDisplay& display)
    : m_state(state), m_screen(screen), m_capture(capture), m_display(display)
{}

ChatScan::End ChatScan::run()
{
    if (const std::optional<QString> failure = m_capture.run()) {
        m_screen.showMessage(*failure);
        return End::CaptureFailed;
    }
    const ChatLines& lines = m_state.walist;
    const QString unset = QString::fromUtf16(kUnsetMarker);

    const HostPassResult hosts = hostPass(lines, m_state.hostname);
    if (hosts.newHost) {
        m_state.hostname = *hosts.newHost;
        m_screen.showMessage(texts::kRegisteredMessage.toString());
        return End::NewHost;
    }
    const QString hostHeld = m_state.hostname;
    if (hostHeld == unset) {
        m_screen.showMessage(texts::kNoHostMessage.toString());
        return End::NoHost;
    }

    // A name once learned stays, also when the host changes.
    if (m_state.playername == unset) {
        if (std::optional<QString> name = confirmedName(lines, hosts.announcementIndex, hostHeld))
            m_state.playername = std::move(*name);
    }
    if (m_state.playername == unset)
        return End::NoPlayerName;

    if (std::optional<RollReport> report =
            lastRollReport(lines, hosts.announcementIndex, hostHeld)) {
        m_state.dataone = std::move(report->firstPig);
        m_state.datatwo = std::move(report->secondPig);
        m_state.datathree = std::move(report->resultCode);
        m_state.datafour = std::move(report->points);
    }
    m_display.show();
    return End::Complete;
}

} // namespace hgs
