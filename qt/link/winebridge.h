#pragma once
// The bridge under Wine. It starts only once Wine has said that it can run the bridge, so that a
// Wine without 32-bit support never makes a prefix that the bridge cannot use; until then a call
// waits. When Wine ends the bridge before it has answered, the player is told what Wine said and
// what to do about the prefix.

#include "bridgedlibrary.h"
#include "chatlibrary.h"
#include "winecheck.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace hgs {

class WineBridge final : public QObject, public ChatLibrary, private LibraryEvents {
    Q_OBJECT

public:
    struct Start {
        // The Wine program, and what it is given: the bridge program and the bridge's arguments.
        QString wine;
        QStringList arguments;
        BridgedLibrary::Library library = BridgedLibrary::Library::Named;
        // As the player named them, for the advice: the prefix (empty for Wine's own choice)
        // and the chat library (empty when the bridge searches for it).
        QString winePrefix;
        QString libraryPath;
    };

    explicit WineBridge(Start start);
    ~WineBridge() override;

    void initDde(std::string_view title, LibraryEvents& events, Returned returned) override;
    void dapiRegister(std::string_view title, Returned returned) override;
    void dapiGetAllText(std::string_view title, Returned returned) override;
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override;
    void dapiUnregister(std::string_view title, Returned returned) override;
    void killDde(Returned returned) override;
    void abandonCall() override;

    // The bridge once it has started, else null.
    BridgedLibrary* bridge() const { return m_bridge.get(); }

private:
    // A call made before the bridge runs: how to make it, and how it returns undone.
    struct Waiting {
        std::function<void(ChatLibrary&)> make;
        std::function<void()> undone;
    };

    void call(Waiting waiting);
    void wineAnswered(std::optional<LinkFault> problem);

    void statusReported(std::string_view status) override;
    void ignoredReported(std::string_view text, std::int32_t number,
                         std::string_view other) override;
    void textDelivered(std::string_view text) override;
    void linkFailed(const LinkFault& fault) override;

    Start m_start;
    std::unique_ptr<WineCheck> m_check;
    std::unique_ptr<BridgedLibrary> m_bridge;
    std::optional<Waiting> m_waiting;
    LibraryEvents* m_events = nullptr;
    // Set once no bridge will start: Wine cannot run it, or the card gave up its call.
    bool m_ended = false;
    bool m_abandoned = false;
    // A fault that came before there were events to tell.
    std::optional<LinkFault> m_untold;
};

} // namespace hgs
