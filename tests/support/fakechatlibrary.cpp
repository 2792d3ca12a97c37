/*
 * Answers chat library calls from a script, handing each result to a callback before the call
 * returns, except for a fetch held back by holdFetch. Calls pass through begin, which logs them
 * or, once abandonCall has given the library up, refuses them; a refused call still runs its
 * callback but reports nothing. A held fetch ends through returnFetch, with the text, or
 * abandonCall, without it.
 */
#include "fakechatlibrary.h"

namespace hgs::testing {

QList<QByteArray> FakeChatLibrary::functionNames() const
{
    QList<QByteArray> names;
    for (const BridgeCall& call : calls)
        names.append(call.function);
    return names;
}

QList<std::pair<QByteArray, QByteArray>> FakeChatLibrary::sends() const
{
    QList<std::pair<QByteArray, QByteArray>> result;
    for (const BridgeCall& call : calls) {
        if (call.function == "DapiCommunicate")
            result.append({call.texts.at(1), call.texts.at(2)});
    }
    return result;
}

bool FakeChatLibrary::begin(BridgeCall call)
{
    if (givenUp > 0)
        return false;
    // m_inside is above zero only while onFetch or onSend runs, so calls made from statusReported
    // or from a callback do not count as nested.
    if (m_inside > 0)
        ++nestedCalls;
    calls.push_back(std::move(call));
    return true;
}

void FakeChatLibrary::initDde(const QByteArray& title, LibraryEvents& bridgeEvents,
                              Returned returned)
{
    if (!begin({"InitDDE", {title}}))
        return returned();
    events = &bridgeEvents;
    for (const LinkFault& fault : std::as_const(faults))
        events->linkFailed(fault);
    returned();
}

void FakeChatLibrary::dapiRegister(const QByteArray& title, Returned returned)
{
    begin({"DapiRegister", {title}});
    returned();
}

void FakeChatLibrary::dapiGetAllText(const QByteArray& title, Returned returned)
{
    if (!begin({"DapiGetAllText", {title}}))
        return returned();
    ++m_inside;
    if (onFetch)
        onFetch();
    --m_inside;
    if (holdFetch)
        m_heldFetch = std::move(returned);
    else
        fetched(std::move(returned));
}

void FakeChatLibrary::returnFetch()
{
    // Emptied before the callback runs, so that the callback can start another fetch and have it
    // held.
    if (m_heldFetch)
        fetched(std::exchange(m_heldFetch, {}));
}

void FakeChatLibrary::fetched(Returned returned)
{
    // chatText is read here, so a held fetch delivers the text as it stands on release, not as it
    // was when the fetch began.
    if (events && chatText)
        events->textDelivered(*chatText);
    returned();
}

void FakeChatLibrary::dapiCommunicate(const QByteArray& title, std::int32_t number,
                                      QByteArray target, QByteArray text,
                                      CommunicateReturned returned)
{
    if (!begin({"DapiCommunicate", {title, target, text}, number}))
        return returned(std::move(target), std::move(text));
    if (events && !statuses.empty()) {
        const QByteArray status = statuses.front();
        statuses.pop_front();
        events->statusReported(status);
    }
    ++m_inside;
    if (onSend)
        onSend(target, text);
    --m_inside;
    returned(std::move(target), std::move(text));
}

void FakeChatLibrary::dapiUnregister(const QByteArray& title, Returned returned)
{
    begin({"DapiUnregister", {title}});
    returned();
}

void FakeChatLibrary::killDde(Returned returned)
{
    if (begin({"KillDDE", {}}))
        events = nullptr;
    returned();
}

void FakeChatLibrary::abandonCall()
{
    if (!m_heldFetch)
        return;
    // Counted before the held callback runs, so calls made from inside that callback are already
    // refused.
    ++givenUp;
    events = nullptr;
    std::exchange(m_heldFetch, {})();
}

} // namespace hgs::testing
