/*
 * Puts a check of Wine in front of the bridge and then hands calls through to it. The constructor
 * starts the check; until its answer arrives, call() holds back at most one call, which
 * wineAnswered() then makes on the new bridge or returns undone. The bridge reports its events to
 * this object, which passes them on to the events given to initDde() and rewrites the advice of a
 * failure that comes before the bridge has said hello.
 */
#include "winebridge.h"

#include "linklog.h"
#include "qtstrings.h"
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
    // The card gave up its waiting call before Wine answered, so a late answer must not start a
    // bridge.
    if (m_abandoned)
        return;
    // The fault is told before the waiting call returns undone. Without events yet it is kept in
    // m_untold, and initDde() tells it.
    if (problem) {
        m_ended = true;
        const LinkFault fault{u"chat bridge not started: " + problem->why, problem->advice};
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + toQString(fault.text());
        if (m_events)
            m_events->linkFailed(fault);
        else
            m_untold = fault;
        if (m_waiting)
            std::exchange(m_waiting, std::nullopt)->undone();
        return;
    }
    m_bridge = std::make_unique<BridgedLibrary>(m_start.wine, m_start.arguments,
                                                BridgedLibrary::Timeouts{}, m_start.library);
    // The exchange empties the slot before the call is made, so a call made from inside the
    // callback does not meet its own predecessor, and nothing can return the same call twice.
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
        // A second call made while one waits comes back undone at once, and the first keeps its
        // place.
        waiting.undone();
        return;
    }
    m_waiting = std::move(waiting);
}

void WineBridge::initDde(std::string_view title, LibraryEvents& events, Returned returned)
{
    // The events are kept by address, so they must outlive whatever this object still reports. The
    // bridge is given this object as its events instead, which is how linkFailed() gets to see a
    // failure first.
    m_events = &events;
    if (m_untold)
        events.linkFailed(*std::exchange(m_untold, std::nullopt));
    call({[this, title = std::string(title), returned](ChatLibrary& bridge) {
              bridge.initDde(title, *this, returned);
          },
          returned});
}

void WineBridge::dapiRegister(std::string_view title, Returned returned)
{
    call({[title = std::string(title), returned](ChatLibrary& bridge) {
              bridge.dapiRegister(title, returned);
          },
          returned});
}

void WineBridge::dapiGetAllText(std::string_view title, Returned returned)
{
    call({[title = std::string(title), returned](ChatLibrary& bridge) {
              bridge.dapiGetAllText(title, returned);
          },
          returned});
}

void WineBridge::dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                                 std::string text, CommunicateReturned returned)
{
    // The call may wait for Wine's answer, so it keeps a title of its own.
    call({[=, title = std::string(title)](ChatLibrary& bridge) {
              // Both lambdas hold copies of target and text: if the call is never made, the caller
              // gets them back as it passed them.
              bridge.dapiCommunicate(title, number, target, text, returned);
          },
          [=] { returned(target, text); }});
}

void WineBridge::dapiUnregister(std::string_view title, Returned returned)
{
    call({[title = std::string(title), returned](ChatLibrary& bridge) {
              bridge.dapiUnregister(title, returned);
          },
          returned});
}

void WineBridge::killDde(Returned returned)
{
    call({[returned](ChatLibrary& bridge) { bridge.killDde(returned); }, returned});
}

void WineBridge::abandonCall()
{
    if (m_bridge) {
        // Set before the bridge is told, so that a failure reported while giving up gets no advice
        // about the prefix.
        m_abandoned = true;
        m_bridge->abandonCall();
        return;
    }
    // With no bridge and no call waiting there is nothing to give up: the flags stay clear and the
    // check may still lead to a bridge.
    if (!m_waiting)
        return;
    // The card is ending: no bridge starts for it any more.
    m_abandoned = true;
    m_ended = true;
    std::exchange(m_waiting, std::nullopt)->undone();
}

void WineBridge::statusReported(std::string_view status)
{
    if (m_events)
        m_events->statusReported(status);
}

void WineBridge::ignoredReported(std::string_view text, std::int32_t number, std::string_view other)
{
    if (m_events)
        m_events->ignoredReported(text, number, other);
}

void WineBridge::textDelivered(std::string_view text)
{
    if (m_events)
        m_events->textDelivered(text);
}

void WineBridge::linkFailed(const LinkFault& fault)
{
    // The reason stays as reported and only the advice is replaced. Advice for a known cause comes
    // first, and a note on where Wine ran is the fallback.
    LinkFault told = fault;
    if (m_bridge && !m_bridge->saidHello() && !m_abandoned) {
        // Wine ended the bridge, or kept it from answering: what helps is about the prefix, not
        // the chat library.
        const QStringList said = m_bridge->lastErrorLines();
        const WinePrefix prefix = WinePrefix::inUse(m_start.winePrefix, m_start.libraryPath);
        const QString advice =
            winePrefixAdvice(said, prefix).value_or(winePrefixNote(said, prefix));
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + advice;
        told.advice = toU16String(advice);
    }
    if (m_events)
        m_events->linkFailed(told);
}

} // namespace hgs
