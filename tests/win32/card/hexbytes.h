#pragma once
// Bytes as lower-case hex, as the recording library logs each text and the tests expect them.

#include <string>
#include <string_view>

namespace hgs::testing {

inline std::string hexOf(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char byte : bytes) {
        out += kDigits[(unsigned char)byte >> 4];
        out += kDigits[(unsigned char)byte & 15];
    }
    return out;
}

} // namespace hgs::testing
