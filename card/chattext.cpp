#include "chattext.h"

#include <cstring>

namespace hgs {

void ChatText::assign(QByteArrayView bytes)
{
    if (!m_bytes.isDetached() || m_bytes.capacity() < bytes.size())
        m_bytes = QByteArray();
    m_bytes.resize(bytes.size());
    if (!bytes.isEmpty())
        std::memmove(m_bytes.data(), bytes.data(), size_t(bytes.size()));
}

} // namespace hgs
