#pragma once
// Which way the card reaches the chat library: loaded into the card, as always, or through the
// bridge program (under Wine where the card is no Windows program). The one place that knows
// that platform difference.

#include "chatlibrary.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>

namespace hgs {

class WadapiLibrary;

inline constexpr char kBridgeProgramName[] = "hgs-wadapi-bridge.exe";

struct LinkOptions {
    // Reach the library through the bridge program.
    bool bridge = false;
    // The library file to load instead of searching for "wadapi". A Windows library (a name
    // ending in .dll) is always reached through the bridge.
    QString library;
    // The program that runs the bridge where the card is no Windows program; empty for the
    // variable HGS_WINE, else "wine".
    QString wineProgram;
    // The Wine prefix that the bridge runs in; empty for the environment's WINEPREFIX, else
    // Wine's own default.
    QString winePrefix{};

    bool usesBridge() const;
};

struct BridgeCommand {
    QString program;
    QStringList arguments;

    bool operator==(const BridgeCommand&) const = default;
};

// Where the card looks for the bridge program: its own folder (the build tree), then the
// folder it is installed to beside the card.
QStringList bridgeFolders();

// How to start the bridge for these options, or why it cannot start.
std::variant<BridgeCommand, LinkFault> bridgeCommand(const LinkOptions& options,
                                                     const QStringList& folders);

// A file's path as the bridge sees it: under Wine an existing Unix path becomes the path on
// Wine's drive Z:, which shows the whole file system; anything else is passed as it is.
QString pathForBridge(const QString& path);

// The chat library the card talks to, chosen by the options; without any it is found and loaded
// into the card exactly as it always was. A way that cannot be taken is said in one line, and the
// card then runs without a chat link.
class ChosenLink {
public:
    explicit ChosenLink(const LinkOptions& options);
    // No chat library, for the reason `whyNoLink`.
    explicit ChosenLink(const QString& whyNoLink);
    ~ChosenLink();

    ChatLibrary& library() { return *m_library; }
    // Whether no chat library was set up or found, so the card plays in its built-in room.
    bool playsInBuiltInRoom() const;

private:
    // A link to no library, because of `problem`.
    void noLink(const LinkFault& problem);

    std::unique_ptr<WadapiLibrary> m_loader;
    std::unique_ptr<ChatLibrary> m_library;
};

} // namespace hgs
