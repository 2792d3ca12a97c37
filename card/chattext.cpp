#include "chattext.h"

namespace hgs {

void ChatText::assign(std::string_view bytes)
{
    // Never two chats in memory at once: the old buffer goes first.
    if (m_bytes.capacity() < bytes.size())
        std::string().swap(m_bytes);
    m_bytes.assign(bytes);
}

} // namespace hgs
