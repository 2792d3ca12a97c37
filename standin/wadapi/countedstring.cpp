/*
 * Builds and reads texts that carry their 32-bit byte count directly in front of the first byte.
 * Building ends in adopt, which fills in the count at the front of a buffer it takes over; reading
 * steps back from the text's address to find it.
 */
#include "countedstring.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace wadapi {

namespace {

std::string withRoomForCount(std::string_view text)
{
    std::string prefixed;
    prefixed.reserve(CountedString::countSize + text.size());
    prefixed.assign(CountedString::countSize, '\0').append(text);
    return prefixed;
}

} // namespace

CountedString::CountedString(std::string_view text) : CountedString(adopt(withRoomForCount(text)))
{}

CountedString CountedString::adopt(std::string prefixed)
{
    // A string shorter than countSize wraps this unsigned subtraction to a huge size, which the
    // check below then rejects.
    const std::size_t size = prefixed.size() - countSize;
    if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw std::length_error("text too long for a counted string");
    const auto count = static_cast<std::int32_t>(size);
    std::memcpy(prefixed.data(), &count, sizeof count);
    CountedString counted;
    counted.m_buffer = std::move(prefixed);
    return counted;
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
