#pragma once
// The whole chat text as the chat client delivered it, kept as its bytes in the code page: the
// scratch file takes the bytes as they are, and the passes search them as they are.

#include "ansicodepage.h"

#include <string>
#include <string_view>

namespace hgs {

class ChatText {
public:
    // The text's bytes in `codePage`.
    ChatText(std::u16string_view text, const AnsiCodePage& codePage)
        : m_bytes(codePage.encode(text))
    {}

    // The text anew from `bytes`, copied into this text's own buffer: a chat of the same length
    // or shorter than the last one takes no new memory, and a longer one lets the old buffer go
    // before it takes a new one.
    void assign(std::string_view bytes);

    std::string_view bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

} // namespace hgs
