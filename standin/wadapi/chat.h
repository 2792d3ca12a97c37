#pragma once
// What a send and a fetch reach: the built-in room, or a saved chat log.

#include <string>
#include <string_view>

namespace wadapi {

enum class Delivery {
    Conveyed,
    NoSuchAvatar, // nobody of that name is in the room; nothing was said
    NotRecorded,  // the send could not be written down
};

class Chat {
public:
    virtual ~Chat() = default;

    // Appends the whole chat text to `text`: Windows-1252, lines ending in CR LF. False when it
    // cannot be read. Appending lets the caller put the text behind its count without a copy.
    virtual bool appendWholeText(std::string& text) = 0;
    virtual Delivery deliver(std::string_view target, std::string_view text) = 0;
};

} // namespace wadapi
