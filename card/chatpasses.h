#pragma once
// The three passes of the chat scan over the chat's lines, each a function of the lines alone.
// They search the lines' bytes for the code-page form of their texts and turn into text only
// what they take: a needle is searched over the whole buffer and its hits mapped to lines, so a
// pass costs one search over the chat plus the exact check on the lines that hold a hit.

#include "chatlines.h"
#include "rolldisplay.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace hgs {

struct HostPassResult {
    // The line of the last announcement met, 0 when there was none.
    qsizetype announcementIndex = 0;
    // The first announcement speaker that differs from the known host; the pass stops there.
    std::optional<QString> newHost;
};

// Host pass: every registration announcement in chat order, checked against `hostname`.
HostPassResult hostPass(const ChatLines& lines, QStringView hostname);

// Name pass: the player's name from the first registration confirmation from line `from` on
// that names `host`, skipping names that are the unset marker.
std::optional<QString> confirmedName(const ChatLines& lines, qsizetype from, QStringView host);

// Roll pass: the last roll report from line `from` on that `host` sent by ESP, its four fields
// each trimmed; a field behind the end of the line is empty.
std::optional<RollReport> lastRollReport(const ChatLines& lines, qsizetype from, QStringView host);

} // namespace hgs
