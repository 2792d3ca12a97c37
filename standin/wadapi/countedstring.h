#pragma once
// Counted strings, the form in which every text crosses the library boundary.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wadapi {

// A counted string that this library owns: the count, the bytes, a zero byte. It lives as long
// as the object, which the caller keeps alive for the duration of the callback it is passed to.
class CountedString {
public:
    explicit CountedString(std::string_view text);

    // The address of the first byte, as the callbacks receive it.
    const char* data() const { return m_buffer.data() + sizeof(std::int32_t); }

private:
    std::vector<char> m_buffer;
};

// The bytes of a counted string that the caller passed in. The length comes from the count, never
// from a zero byte; a null address or a negative count reads as the empty text.
std::string_view readCounted(const char* text);

} // namespace wadapi
