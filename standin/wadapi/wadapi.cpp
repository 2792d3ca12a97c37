// The exported functions: the call-order guard in front of the one session this process has.

#include "wadapi.h"

#include "chatroom.h"
#include "countedstring.h"
#include "replaylog.h"
#include "session.h"
#include "settings.h"

#include <iostream>
#include <optional>
#include <random>

namespace wadapi {
namespace {

std::unique_ptr<Chat> openChat(const Settings& settings)
{
    if (!settings.replayPath.empty())
        return std::make_unique<ReplayLog>(settings.replayPath, settings.replaySendsPath,
                                           std::cerr);
    const std::uint32_t seed = settings.seed ? *settings.seed : std::random_device{}();
    return std::make_unique<ChatRoom>(settings.player, settings.host, seed,
                                      settings.chatterPercent);
}

// The link of this process. A C interface with plain function pointers leaves no other place to
// keep it than one object for the whole library.
class Link {
public:
    Result open(const Callbacks& callbacks)
    {
        if (m_session)
            return Refused;
        const Settings settings = readSettings(processEnvironment(), currentLoginName(), std::cerr);
        m_session.emplace(callbacks, openChat(settings), settings.busyAttempts);
        return Done;
    }

    Result close()
    {
        if (!m_session)
            return Refused;
        m_session.reset();
        return Done;
    }

    // Runs `call` on the open session. Nothing runs before the link is opened, and a call made
    // from inside a callback is refused, so that the session never changes under a call.
    template <typename Call> Result withSession(Call call)
    {
        if (!m_session || m_inCall)
            return Refused;
        m_inCall = true;
        Result result = Failed;
        try {
            result = call(*m_session);
        } catch (...) {
            // No exception may cross into the caller, which need not be C++ at all.
        }
        m_inCall = false;
        return result;
    }

    bool inCall() const { return m_inCall; }

private:
    std::optional<Session> m_session;
    bool m_inCall = false;
};

Link& theLink()
{
    static Link link;
    return link;
}

} // namespace
} // namespace wadapi

using wadapi::readCounted;
using wadapi::Session;

extern "C" {

std::int32_t WADAPI_CALL InitDDE(const char* /*title*/, WadapiStatusCallback status,
                                 WadapiIgnoredCallback ignored, WadapiTextCallback text)
{
    auto& link = wadapi::theLink();
    if (link.inCall())
        return wadapi::Refused;
    try {
        return link.open({status, ignored, text});
    } catch (...) {
        return wadapi::Failed;
    }
}

std::int32_t WADAPI_CALL DapiRegister(const char* title)
{
    return wadapi::theLink().withSession(
        [&](Session& session) { return session.registerTitle(readCounted(title)); });
}

std::int32_t WADAPI_CALL DapiGetAllText(const char* title)
{
    return wadapi::theLink().withSession(
        [&](Session& session) { return session.deliverWholeText(readCounted(title)); });
}

std::int32_t WADAPI_CALL DapiCommunicate(const char* title, std::int32_t /*number*/, char* target,
                                         char* text)
{
    return wadapi::theLink().withSession([&](Session& session) {
        return session.communicate(readCounted(title), readCounted(target), readCounted(text));
    });
}

std::int32_t WADAPI_CALL DapiUnregister(const char* title)
{
    return wadapi::theLink().withSession(
        [&](Session& session) { return session.unregisterTitle(readCounted(title)); });
}

std::int32_t WADAPI_CALL KillDDE(void)
{
    auto& link = wadapi::theLink();
    if (link.inCall())
        return wadapi::Refused;
    return link.close();
}
}
