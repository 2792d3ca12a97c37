#pragma once
// The chat library as the card calls it, and whether one of its calls is under way: a DDE
// library lets the window's messages run inside its calls, and the end of the session, which
// may come in there, must not call the library inside its own call.

#include "chatlibrary.h"

#include <functional>
#include <memory>
#include <utility>

namespace hgs::win32 {

class LibraryCallWatch final : public ChatLibrary {
public:
    // Calls `library`, which outlives this.
    explicit LibraryCallWatch(ChatLibrary& library) : m_library(library) {}

    // Whether the card is inside one of the library's calls.
    bool callUnderWay() const { return m_calls > 0; }

    void initDde(std::string_view title, LibraryEvents& events, Returned returned) override;
    void dapiRegister(std::string_view title, Returned returned) override;
    void dapiGetAllText(std::string_view title, Returned returned) override;
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override;
    void dapiUnregister(std::string_view title, Returned returned) override;
    void killDde(Returned returned) override;
    void abandonCall() override { m_library.abandonCall(); }

private:
    // One call, under way from its start until it says that it has returned or leaves, whichever
    // comes first: what the card does once a call has returned (the next call among it) runs
    // inside that report.
    class Call {
    public:
        explicit Call(LibraryCallWatch& watch);
        ~Call() { end(); }
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        // `returned`, which first ends the call.
        template <typename... Values>
        std::function<void(Values...)> ending(std::function<void(Values...)> returned)
        {
            return [watch = &m_watch, open = m_open,
                    returned = std::move(returned)](Values... values) {
                if (std::exchange(*open, false))
                    --watch->m_calls;
                if (returned)
                    returned(std::move(values)...);
            };
        }

    private:
        void end();

        LibraryCallWatch& m_watch;
        std::shared_ptr<bool> m_open;
    };

    ChatLibrary& m_library;
    int m_calls = 0;
};

} // namespace hgs::win32
