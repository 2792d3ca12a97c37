#pragma once
// Synthetic chats that look like a real evening of the game: chatter, a host's announcement and
// confirmation, players' commands and the host's roll reports by ESP.

#include <QByteArray>

namespace hgs::bench {

inline constexpr char kHost[] = "Hoggy";
inline constexpr char kPlayer[] = "Pat";

// `lines` lines ending in CR LF, in the 8-bit code page. `lineLength` pads chatter lines to
// about that many bytes (0: natural lengths, about 36 bytes a line with the line end).
// Without `rollReports`, the host has reported no roll yet.
QByteArray syntheticChat(int lines, int lineLength = 0, bool rollReports = true);

} // namespace hgs::bench
