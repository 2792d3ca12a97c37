#pragma once
// Texts as the library takes and gives them: a 32-bit byte count, the bytes, one zero byte, passed
// as the address of the first byte. The standard library only, so that the card and the 32-bit
// Windows bridge build the same strings.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace hgs::wadapi {

class CountedString {
public:
    explicit CountedString(std::string_view bytes) : m_storage(kCountSize + bytes.size() + 1)
    {
        const auto count = std::int32_t(bytes.size());
        std::memcpy(m_storage.data(), &count, kCountSize);
        std::memcpy(m_storage.data() + kCountSize, bytes.data(), bytes.size());
    }

    char* text() { return m_storage.data() + kCountSize; }

    // What the string holds now: the count as the library left it, held to the bytes this string
    // owns, so that a count the library spoilt never reads past the end.
    std::string contents() const
    {
        std::int32_t count = 0;
        std::memcpy(&count, m_storage.data(), kCountSize);
        const std::size_t capacity = m_storage.size() - kCountSize - 1;
        const std::size_t length = count < 0 ? 0 : std::min<std::size_t>(count, capacity);
        return std::string(m_storage.data() + kCountSize, length);
    }

private:
    static constexpr std::size_t kCountSize = sizeof(std::int32_t);
    std::vector<char> m_storage;
};

// A text handed in by the library: its length is the count ahead of it, not a zero byte. A null
// address or a count below one reads as the empty text.
inline std::string_view inboundText(const char* text)
{
    if (!text)
        return {};
    std::int32_t count = 0;
    std::memcpy(&count, text - sizeof(count), sizeof(count));
    return count <= 0 ? std::string_view() : std::string_view(text, std::size_t(count));
}

} // namespace hgs::wadapi
