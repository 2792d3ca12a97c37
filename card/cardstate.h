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
    // The host the player plays with: the avatar who calls players to register for the game.
    QString hostname = QString::fromUtf16(kUnsetMarker);
    // The player's name as the host confirmed the registration.
    QString playername = QString::fromUtf16(kUnsetMarker);
    // The host's latest report of the player's roll, in its four fields:
    // how the first pig landed (the number of its picture),
    QString dataone = QStringLiteral("0");
    // how the second pig landed,
    QString datatwo = QStringLiteral("0");
    // how the roll went: points for the turn, the turn lost, banked or the total wiped,
    QString datathree = QStringLiteral("0");
    // and the points that go with it.
    QString datafour = QStringLiteral("0");
    // The player's banked points, shown as Total Points.
    QString playerpoints = QStringLiteral("0");
    // The points of the turn so far, shown as Current Roll.
    QString current = QStringLiteral("0");
    // The chat's non-blank lines, as the card last read the chat.
    ChatLines walist;
    // The whole chat as the chat client last delivered it.
    ChatText worldsawaytext{u"Text1"};
    // The picture each pig shows; none until the first roll is shown.
    std::optional<int> firstpig;
    std::optional<int> secondpig;
};

} // namespace hgs
