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

void FakeChatLibrary::initDde(const QByteArray& title, LibraryEvents& bridgeEvents,
                              Returned returned)
{
    calls.push_back({"InitDDE", {title}});
    events = &bridgeEvents;
    for (const QString& fault : std::as_const(faults))
        events->linkFailed(fault);
    returned();
}

void FakeChatLibrary::dapiRegister(const QByteArray& title, Returned returned)
{
    calls.push_back({"DapiRegister", {title}});
    returned();
}

void FakeChatLibrary::dapiGetAllText(const QByteArray& title, Returned returned)
{
    calls.push_back({"DapiGetAllText", {title}});
    if (onFetch)
        onFetch();
    if (events && chatText)
        events->textDelivered(*chatText);
    returned();
}

void FakeChatLibrary::dapiCommunicate(const QByteArray& title, std::int32_t number,
                                      QByteArray target, QByteArray text,
                                      CommunicateReturned returned)
{
    calls.push_back({"DapiCommunicate", {title, target, text}, number});
    if (events && !statuses.empty()) {
        const QByteArray status = statuses.front();
        statuses.pop_front();
        events->statusReported(status);
    }
    if (onSend)
        onSend(target, text);
    returned(std::move(target), std::move(text));
}

void FakeChatLibrary::dapiUnregister(const QByteArray& title, Returned returned)
{
    calls.push_back({"DapiUnregister", {title}});
    returned();
}

void FakeChatLibrary::killDde(Returned returned)
{
    calls.push_back({"KillDDE", {}});
    events = nullptr;
    returned();
}

} // namespace hgs::testing
