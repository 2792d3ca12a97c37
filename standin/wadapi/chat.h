#pragma once
// What a send and a fetch reach: the built-in room, or a saved chat log.

#include <optional>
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

    // The whole chat text, Windows-1252, lines ending in CR LF; nothing when it cannot be read.
    virtual std::optional<std::string> wholeText() = 0;
    virtual Delivery deliver(std::string_view target, std::string_view text) = 0;
};

} // namespace wadapi
