#pragma once
// What the card knows: the values that the chat scan, the roll display and the commands read and
// write, with their start values. The window only shows them.

#include "chatlines.h"

#include <QString>
#include <optional>

namespace hgs {

// "_" in hostname and playername: nothing learned yet.
inline constexpr char16_t kUnsetMarker[] = u"_";

struct CardState {
    QString hostname = QString::fromUtf16(kUnsetMarker);
    QString playername = QString::fromUtf16(kUnsetMarker);
    QString dataone = QStringLiteral("0");
    QString datatwo = QStringLiteral("0");
    QString datathree = QStringLiteral("0");
    QString datafour = QStringLiteral("0");
    QString playerpoints = QStringLiteral("0");
    QString current = QStringLiteral("0");
    ChatLines walist;
    QString worldsawaytext = QStringLiteral("Text1");
    // The picture index that each pig image shows; none until the first roll display.
    std::optional<int> firstpig;
    std::optional<int> secondpig;
};

} // namespace hgs
