#pragma once
// The chat capture: takes the chat text through the scratch file and finds its non-blank lines
// in what the file gives back. The round trip is the card's, not a cache: every scan leaves the
// chat it read in the scratch file, on disk after the card ends, and the lines are what reading
// that file gives back, a CR ending a line and a lone LF none.

#include "chatlines.h"
#include "chattext.h"

#include <optional>
#include <string>
#include <string_view>

namespace hgs {

// The scratch file that the chat text makes its round trip through, as each system makes it:
// always a plain file that the card has just created, readable and writable by the player alone,
// never written through whatever else stood at its name.
class ScratchFile {
public:
    virtual ~ScratchFile() = default;

    // Writes a marker, deletes the file and writes `text` and a CR LF to it anew, or gives false
    // with `failure` naming the file and the reason. A write that fails leaves no file behind.
    virtual bool write(std::string_view text, std::u16string& failure) = 0;
    // Reads what the last write() left in the file into `into`, reusing its memory, or gives
    // false with `failure` naming the file and the reason; `into` then holds part of the file or
    // nothing.
    virtual bool readBack(std::string& into, std::u16string& failure) = 0;
};

// Writes `text` to the scratch file and refills `lines` from what the file gives back. On
// failure gives the message for the player; a failure before the read leaves `lines` as they
// were, a failed read leaves none.
std::optional<std::u16string> captureChat(ScratchFile& scratch, const ChatText& text,
                                          ChatLines& lines);

} // namespace hgs
