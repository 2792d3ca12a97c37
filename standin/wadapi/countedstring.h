#pragma once
// Counted strings, the form in which every text crosses the library boundary. This room is the
// other side of that boundary from the card, so it builds them on its own: sharing the card's code
// would share its mistakes too, and hide them.

#include <cstdint>
#include <string>
#include <string_view>

namespace wadapi {

// A counted string that this library owns: the count, the bytes, a zero byte. It lives as long
// as the object, which the caller keeps alive for the duration of the callback it is passed to.
class CountedString {
public:
    static constexpr std::size_t countSize = sizeof(std::int32_t);

    explicit CountedString(std::string_view text);
    // Takes `prefixed` as it is: its first countSize bytes are room for the count, the rest is
    // the text. The string's own terminating zero is the zero byte behind the text.
    static CountedString adopt(std::string prefixed);

    // The address of the first byte, as the callbacks receive it.
    const char* data() const { return m_buffer.data() + countSize; }

private:
    CountedString() = default;

    std::string m_buffer;
};

// The bytes of a counted string that the caller passed in. The length comes from the count, never
// from a zero byte; a null address or a negative count reads as the empty text.
std::string_view readCounted(const char* text);

} // namespace wadapi
