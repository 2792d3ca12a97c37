#pragma once
// The three passes of the chat scan over the chat's lines, each a function of the lines alone.
// They search the lines' bytes for the code-page form of their texts and turn into text only
// what they take: a needle is searched over the whole buffer and its hits mapped to lines, so a
// pass costs one search over the chat plus the exact check on the lines that hold a hit.

#include "ansicodepage.h"
#include "chatlines.h"
#include "rolldisplay.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hgs {

struct HostPassResult {
    // The line of the last announcement met, 0 when there was none.
    std::ptrdiff_t announcementIndex = 0;
    // The first announcement speaker that differs from the known host; the pass stops there.
    std::optional<std::u16string> newHost;
};

// The passes over chats in one code page, with the texts they look for encoded once.
class ChatPasses {
public:
    // `codePage` is the chat's; it must outlive the passes.
    explicit ChatPasses(const AnsiCodePage& codePage);

    // Host pass: every registration announcement in chat order, checked against `hostname`.
    HostPassResult hostPass(const ChatLines& lines, std::u16string_view hostname) const;

    // Name pass: the player's name from the first registration confirmation from line `from` on
    // that names `host`, skipping names that are the unset marker.
    std::optional<std::u16string> confirmedName(const ChatLines& lines, std::ptrdiff_t from,
                                                std::u16string_view host) const;

    // Roll pass: the last roll report from line `from` on that `host` sent by ESP, its four
    // fields each trimmed; a field behind the end of the line is empty.
    std::optional<RollReport> lastRollReport(const ChatLines& lines, std::ptrdiff_t from,
                                             std::u16string_view host) const;

private:
    std::optional<std::string_view> espSender(std::string_view trimmedLine) const;
    std::u16string oneCharacterField(std::string_view line, std::ptrdiff_t p) const;

    const AnsiCodePage& m_codePage;
    // The texts that the passes look for, in the code page of the chat's bytes.
    std::string m_announcement;
    std::string m_confirmation;
    std::string m_nameMarker;
    std::string m_espPrefix;
    std::string m_rollMarker;
    std::string m_unset;
};

} // namespace hgs
