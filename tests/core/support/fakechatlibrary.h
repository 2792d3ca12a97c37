#pragma once
// A scripted chat library inside the test: it records every call with its arguments as bytes,
// and reports statuses and chat texts nested inside the calls, as the real library does.

#include "chatlibrary.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hgs::testing {

struct BridgeCall {
    std::string function; // "InitDDE", "DapiRegister", ...
    std::vector<std::string> texts;
    std::int32_t number = 0;

    bool operator==(const BridgeCall&) const = default;
};

class FakeChatLibrary final : public ChatLibrary {
public:
    // Each fetch delivers this text, when set.
    std::optional<std::string> chatText;
    // Statuses reported by the coming DapiCommunicate attempts, one each; none once used up.
    std::deque<std::string> statuses;
    // Runs inside every DapiGetAllText before the text is delivered, e.g. to change the chat.
    std::function<void()> onFetch;
    // Runs inside every DapiCommunicate after the status, e.g. to let a host answer.
    std::function<void(const std::string& target, const std::string& text)> onSend;
    // Whether a fetch returns only once the test lets it (returnFetch()), as a library in
    // another process returns later, from the event loop.
    bool holdFetch = false;

    std::vector<BridgeCall> calls;
    LibraryEvents* events = nullptr;

    // The functions called, in order.
    std::vector<std::string> functionNames() const;
    // The (target, text) of every DapiCommunicate call, in order.
    std::vector<std::pair<std::string, std::string>> sends() const;

    // Faults told at initDde, as a library that failed to load tells them.
    std::vector<LinkFault> faults;
    // Calls that began while another was inside the library (in onFetch or onSend): a library
    // that runs the window's messages during its calls lets a click or an end in there.
    int nestedCalls = 0;
    // How often the call under way was given up. Once it was, the link has ended: every later
    // call returns at once and reaches no library, as through the bridge.
    int givenUp = 0;

    // Whether a held fetch waits to return.
    bool fetchHeld() const { return bool(m_heldFetch); }
    // Delivers the chat text of the held fetch, and returns it.
    void returnFetch();

    // Every call returns before it returns, as a library in the process does.
    void initDde(std::string_view title, LibraryEvents& bridgeEvents, Returned returned) override;
    void dapiRegister(std::string_view title, Returned returned) override;
    void dapiGetAllText(std::string_view title, Returned returned) override;
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override;
    void dapiUnregister(std::string_view title, Returned returned) override;
    void killDde(Returned returned) override;
    void abandonCall() override;

private:
    // False, having recorded nothing, once the link has ended; else records the call.
    bool begin(BridgeCall call);
    void fetched(Returned returned);

    int m_inside = 0;
    Returned m_heldFetch;
};

} // namespace hgs::testing
