#pragma once
// The chat capture: takes the chat text through the scratch file and finds its non-blank lines
// in what the file gives back. The round trip is the card's, not a cache: every scan leaves the
// chat it read in the scratch file, on disk after the card ends, and the lines are what reading
// that file gives back, a CR ending a line and a lone LF none.

#include "chatlines.h"
#include "chattext.h"
#include "scratchfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace hgs {

// Writes `text` to the scratch file and refills `lines` from what the file gives back. On
// failure gives the message for the player; a failure before the read leaves `lines` as they
// were, a failed read leaves none.
std::optional<QString> captureChat(ScratchFile& scratch, const ChatText& text, ChatLines& lines);

} // namespace hgs
