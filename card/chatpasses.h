#pragma once
// The three passes of the chat scan over the chat's lines. Each needle is searched over the
// lines' shared buffer and its hits mapped to lines, so a pass costs one search over the chat
// plus the exact check on the lines that hold a hit.

#include "chatlines.h"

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

// The four fields of a roll report, each trimmed; a field behind the end of the line is empty.
struct RollReport {
    QString firstPig;
    QString secondPig;
    QString resultCode;
    QString points;
};

// Roll pass: the last roll report from line `from` on that `host` sent by ESP.
std::optional<RollReport> lastRollReport(const ChatLines& lines, qsizetype from, QStringView host);

// The speaker of an announcement line and the sender of an ESP line (trimmed lines); nothing
// when the line has no ":" to end the name.
std::optional<QStringView> announcementSpeaker(QStringView trimmedLine);
std::optional<QStringView> espSender(QStringView trimmedLine);

} // namespace hgs
