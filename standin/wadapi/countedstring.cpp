#include "countedstring.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace wadapi {

CountedString::CountedString(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("text too long for a counted string");
    const auto count = static_cast<std::int32_t>(text.size());
    m_buffer.resize(sizeof count + text.size() + 1, '\0');
    std::memcpy(m_buffer.data(), &count, sizeof count);
    std::memcpy(m_buffer.data() + sizeof count, text.data(), text.size());
}

std::string_view readCounted(const char* text)
{
    if (text == nullptr)
        return {};
    std::int32_t count = 0;
    // The count need not be aligned, so it is copied out rather than dereferenced.
    std::memcpy(&count, text - sizeof count, sizeof count);
    if (count <= 0)
        return {};
    return {text, static_cast<std::size_t>(count)};
}

} // namespace wadapi
