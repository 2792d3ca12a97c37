#include "chatcapture.h"

namespace hgs {

std::optional<std::u16string> captureChat(ScratchFile& scratch, const ChatText& text,
                                          ChatLines& lines)
{
    std::u16string failure;
    if (!scratch.write(text.bytes(), failure))
        return failure;
    // Read into the buffer of the lines that the last scan found, so that a long chat is read
    // into memory already mapped; a read that fails leaves no lines of either chat.
    if (!scratch.readBack(lines.refill(), failure)) {
        lines.clear();
        return failure;
    }
    lines.findLines();
    return std::nullopt;
}

} // namespace hgs
