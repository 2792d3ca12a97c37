/*
 * Plays the library from a script and logs what reached it. Each call first goes through begin(),
 * which logs it, or refuses it once a call was given up; then the scripted events and hooks run,
 * and the continuation comes last, so that whatever it calls next starts after this call's hooks
 * are done. A fetch can stop halfway, to be completed by returnFetch() or ended without its text
 * by abandonCall().
 */
#include "fakechatlibrary.h"

#include <utility>

namespace hgs::testing {

std::vector<std::string> FakeChatLibrary::functionNames() const
{
    std::vector<std::string> names;
    for (const BridgeCall& call : calls)
        names.push_back(call.function);
    return names;
}

std::vector<std::pair<std::string, std::string>> FakeChatLibrary::sends() const
{
    std::vector<std::pair<std::string, std::string>> result;
    for (const BridgeCall& call : calls) {
        // Text 0 is the title, so the target and the text are 1 and 2.
        if (call.function == "DapiCommunicate")
            result.push_back({call.texts.at(1), call.texts.at(2)});
    }
    return result;
}

bool FakeChatLibrary::begin(BridgeCall call)
{
    if (givenUp > 0)
        return false;
    if (m_inside > 0)
        ++nestedCalls;
    calls.push_back(std::move(call));
    return true;
}

void FakeChatLibrary::initDde(std::string_view title, LibraryEvents& bridgeEvents,
                              Returned returned)
{
    if (!begin({"InitDDE", {std::string(title)}}))
        return returned();
    events = &bridgeEvents;
    for (const LinkFault& fault : faults)
        events->linkFailed(fault);
    returned();
}

void FakeChatLibrary::dapiRegister(std::string_view title, Returned returned)
{
    begin({"DapiRegister", {std::string(title)}});
    returned();
}

void FakeChatLibrary::dapiGetAllText(std::string_view title, Returned returned)
{
    if (!begin({"DapiGetAllText", {std::string(title)}}))
        return returned();
    ++m_inside;
    if (onFetch)
        onFetch();
    // Lowered before the fetch returns: a call made by the continuation follows this one and does
    // not count as nested.
    --m_inside;
    if (holdFetch)
        m_heldFetch = std::move(returned);
    else
        fetched(std::move(returned));
}

void FakeChatLibrary::returnFetch()
{
    // Emptied before it runs, so that a continuation starting another held fetch does not lose it.
    if (m_heldFetch)
        fetched(std::exchange(m_heldFetch, {}));
}

void FakeChatLibrary::fetched(Returned returned)
{
    // Read only now, so a change made by onFetch or during the hold is delivered.
    if (events && chatText)
        events->textDelivered(*chatText);
    returned();
}

void FakeChatLibrary::dapiCommunicate(std::string_view title, std::int32_t number,
                                      std::string target, std::string text,
                                      CommunicateReturned returned)
{
    if (!begin({"DapiCommunicate", {std::string(title), target, text}, number}))
        return returned(std::move(target), std::move(text));
    if (events && !statuses.empty()) {
        const std::string status = statuses.front();
        statuses.pop_front();
        events->statusReported(status);
    }
    ++m_inside;
    if (onSend)
        onSend(target, text);
    --m_inside;
    returned(std::move(target), std::move(text));
}

void FakeChatLibrary::dapiUnregister(std::string_view title, Returned returned)
{
    begin({"DapiUnregister", {std::string(title)}});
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
    // Counted before the continuation runs, so begin() refuses the closing calls it may make and
    // they stay out of the log.
    ++givenUp;
    events = nullptr;
    std::exchange(m_heldFetch, {})();
}

} // namespace hgs::testing
