/*
 * Answers chat bridge calls from a script and logs them in calls, which functionNames and sends
 * read back. A call is logged first, then hooks and events run inside it, so whatever they call in
 * turn lands later in the log. Events are reported only between initDde and killDde.
 */
#include "fakechatbridge.h"

namespace hgs::testing {

QList<QByteArray> FakeChatBridge::functionNames() const
{
    QList<QByteArray> names;
    for (const BridgeCall& call : calls)
        names.append(call.function);
    return names;
}

QList<std::pair<QByteArray, QByteArray>> FakeChatBridge::sends() const
{
    QList<std::pair<QByteArray, QByteArray>> result;
    for (const BridgeCall& call : calls) {
        // Only these entries have three texts: title, target and text, at 0, 1 and 2.
        if (call.function == "DapiCommunicate")
            result.append({call.texts.at(1), call.texts.at(2)});
    }
    return result;
}

void FakeChatBridge::initDde(const QByteArray& title, BridgeEvents& bridgeEvents)
{
    calls.push_back({"InitDDE", {title}});
    events = &bridgeEvents;
}

void FakeChatBridge::dapiRegister(const QByteArray& title)
{
    calls.push_back({"DapiRegister", {title}});
}

void FakeChatBridge::dapiGetAllText(const QByteArray& title)
{
    calls.push_back({"DapiGetAllText", {title}});
    if (onFetch)
        onFetch();
    if (events && chatText)
        events->textDelivered(*chatText);
}

void FakeChatBridge::dapiCommunicate(const QByteArray& title, std::int32_t number,
                                     QByteArray& target, QByteArray& text)
{
    calls.push_back({"DapiCommunicate", {title, target, text}, number});
    if (events && !statuses.empty()) {
        // Taken off the queue before it is reported, so a call made from inside the event gets the
        // next status.
        const QByteArray status = statuses.front();
        statuses.pop_front();
        events->statusReported(status);
    }
    if (onSend)
        onSend(target, text);
}

void FakeChatBridge::dapiUnregister(const QByteArray& title)
{
    calls.push_back({"DapiUnregister", {title}});
}

void FakeChatBridge::killDde()
{
    calls.push_back({"KillDDE", {}});
    events = nullptr;
}

} // namespace hgs::testing
