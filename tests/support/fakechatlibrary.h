#pragma once
// A scripted chat library inside the test: it records every call with its arguments as bytes,
// and reports statuses and chat texts nested inside the calls, as the real library does.

#include "chatlibrary.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>

namespace hgs::testing {

struct BridgeCall {
    QByteArray function; // "InitDDE", "DapiRegister", ...
    QList<QByteArray> texts;
    std::int32_t number = 0;

    bool operator==(const BridgeCall&) const = default;
};

class FakeChatLibrary final : public ChatLibrary {
public:
    // Each fetch delivers this text, when set.
    std::optional<QByteArray> chatText;
    // Statuses reported by the coming DapiCommunicate attempts, one each; none once used up.
    std::deque<QByteArray> statuses;
    // Runs inside every DapiGetAllText before the text is delivered, e.g. to change the chat.
    std::function<void()> onFetch;
    // Runs inside every DapiCommunicate after the status, e.g. to let a host answer.
    std::function<void(const QByteArray& target, const QByteArray& text)> onSend;

    std::vector<BridgeCall> calls;
    LibraryEvents* events = nullptr;

    // The functions called, in order.
    QList<QByteArray> functionNames() const;
    // The (target, text) of every DapiCommunicate call, in order.
    QList<std::pair<QByteArray, QByteArray>> sends() const;

    // Faults told at initDde, as a library that failed to load tells them.
    QStringList faults;

    // Every call returns before it returns, as a library in the process does.
    void initDde(const QByteArray& title, LibraryEvents& bridgeEvents, Returned returned) override;
    void dapiRegister(const QByteArray& title, Returned returned) override;
    void dapiGetAllText(const QByteArray& title, Returned returned) override;
    void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray target,
                         QByteArray text, CommunicateReturned returned) override;
    void dapiUnregister(const QByteArray& title, Returned returned) override;
    void killDde(Returned returned) override;
};

} // namespace hgs::testing
