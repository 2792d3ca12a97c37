#pragma once
// What the card knows, with its start values: the card changes it, the window shows it.

#include "chatlines.h"
#include "chattext.h"

#include <QString>
#include <optional>

namespace hgs {

// "_" in hostname and playername: nothing learned yet.
inline constexpr char16_t kUnsetMarker[] = u"_";

struct CardState {
    // The host the player plays with: the avatar who announced the game last.
    QString hostname = QString::fromUtf16(kUnsetMarker);
    // The player's name as the host confirmed the registration.
    QString playername = QString::fromUtf16(kUnsetMarker);
    // The host's latest roll report to the player: how the first and the second pig landed,
    // how the roll went (the result code) and the points it gave.
    QString dataone = QStringLiteral("0");
    QString datatwo = QStringLiteral("0");
    QString datathree = QStringLiteral("0");
    QString datafour = QStringLiteral("0");
    // The player's banked points (Total Points) and the points of the turn so far (Current Roll).
    QString playerpoints = QStringLiteral("0");
    QString current = QStringLiteral("0");
    // The chat's non-blank lines, as the latest Update read them.
    ChatLines walist;
    // The whole chat as the chat client last delivered it.
    ChatText worldsawaytext{u"Text1"};
    // The picture each pig shows; none until the first roll is shown.
    std::optional<int> firstpig;
    std::optional<int> secondpig;
};

} // namespace hgs
