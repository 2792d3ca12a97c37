/*
 * Puts a check of Wine in front of the real bridge and offers the chat library's calls meanwhile.
 * The check starts on construction; a call made before its answer waits in a single slot, and is
 * forwarded once the bridge exists or undone if Wine has a problem. Later calls go straight to the
 * bridge. The bridge's events come back through this object, which passes them to the receiver
 * given to initDde and may replace the advice of a link failure on the way.
 */
#include "winebridge.h"

#include "linklog.h"
#include "wineprefix.h"

#include <utility>

namespace hgs {

WineBridge::WineBridge(Start start) : m_start(std::move(start))
{
    m_check = std::make_unique<WineCheck>(m_start.wine, [this](std::optional<LinkFault> problem) {
        wineAnswered(std::move(problem));
    });
}

WineBridge::~WineBridge() = default;

void WineBridge::wineAnswered(std::optional<LinkFault> problem)
{
    // An answer that comes after the card gave up must not start a bridge.
    if (m_abandoned)
        return;
    if (problem) {
        m_ended = true;
        const LinkFault fault{QStringLiteral("chat bridge not started: ") + problem->why,
                              problem->advice};
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + fault.text();
        // Before initDde there is no one to tell, so the fault is kept for it.
        if (m_events)
            m_events->linkFailed(fault);
        else
            m_untold = fault;
        // The slot is emptied before the callback runs, and m_ended is already set, so a call made
        // from inside the callback is undone at once instead of waiting forever.
        if (m_waiting)
            std::exchange(m_waiting, std::nullopt)->undone();
        return;
    }
    m_bridge = std::make_unique<BridgedLibrary>(m_start.wine, m_start.arguments,
                                                BridgedLibrary::Timeouts{}, m_start.library);
    if (m_waiting)
        std::exchange(m_waiting, std::nullopt)->make(*m_bridge);
}

void WineBridge::call(Waiting waiting)
{
    if (m_bridge) {
        waiting.make(*m_bridge);
        return;
    }
    // One call at a time, as with the bridge itself; none once no bridge will start.
    if (m_ended || m_waiting) {
        waiting.undone();
        return;
    }
    m_waiting = std::move(waiting);
}

void WineBridge::initDde(const QByteArray& title, LibraryEvents& events, Returned returned)
{
    m_events = &events;
    // Told before the call below is undone, and only once, since the exchange clears it.
    if (m_untold)
        events.linkFailed(*std::exchange(m_untold, std::nullopt));
    // The bridge gets this object as its receiver, not `events`, so that linkFailed can adjust the
    // advice first.
    call({[this, title, returned](ChatLibrary& bridge) { bridge.initDde(title, *this, returned); },
          returned});
}

void WineBridge::dapiRegister(const QByteArray& title, Returned returned)
{
    call({[title, returned](ChatLibrary& bridge) { bridge.dapiRegister(title, returned); },
          returned});
}

void WineBridge::dapiGetAllText(const QByteArray& title, Returned returned)
{
    call({[title, returned](ChatLibrary& bridge) { bridge.dapiGetAllText(title, returned); },
          returned});
}

void WineBridge::dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray target,
                                 QByteArray text, CommunicateReturned returned)
{
    // Captured by copy because the call may run long after this returns; an undone call hands
    // target and text back unchanged.
    call({[=](ChatLibrary& bridge) {
              bridge.dapiCommunicate(title, number, target, text, returned);
          },
          [=] { returned(target, text); }});
}

void WineBridge::dapiUnregister(const QByteArray& title, Returned returned)
{
    call({[title, returned](ChatLibrary& bridge) { bridge.dapiUnregister(title, returned); },
          returned});
}

void WineBridge::killDde(Returned returned)
{
    call({[returned](ChatLibrary& bridge) { bridge.killDde(returned); }, returned});
}

void WineBridge::abandonCall()
{
    if (m_bridge) {
        // Set before the bridge is told, so that a link failure arising from it keeps its own
        // advice.
        m_abandoned = true;
        m_bridge->abandonCall();
        return;
    }
    if (!m_waiting)
        return;
    // The card is ending: no bridge starts for it any more.
    m_abandoned = true;
    // With no bridge, this makes later calls come back undone at once.
    m_ended = true;
    std::exchange(m_waiting, std::nullopt)->undone();
}

void WineBridge::statusReported(QByteArrayView status)
{
    if (m_events)
        m_events->statusReported(status);
}

void WineBridge::ignoredReported(QByteArrayView text, std::int32_t number, QByteArrayView other)
{
    if (m_events)
        m_events->ignoredReported(text, number, other);
}

void WineBridge::textDelivered(QByteArrayView text)
{
    if (m_events)
        m_events->textDelivered(text);
}

void WineBridge::linkFailed(const LinkFault& fault)
{
    LinkFault told = fault;
    if (m_bridge && !m_bridge->saidHello() && !m_abandoned) {
        // Wine ended the bridge, or kept it from answering: what helps is about the prefix, not
        // the chat library.
        const QStringList said = m_bridge->lastErrorLines();
        const WinePrefix prefix = WinePrefix::inUse(m_start.winePrefix, m_start.libraryPath);
        told.advice = winePrefixAdvice(said, prefix).value_or(winePrefixNote(said, prefix));
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + told.advice;
    }
    if (m_events)
        m_events->linkFailed(told);
}

} // namespace hgs
