#pragma once
// The card's text rules: 1-based positions, case-sensitive search, trimming of spaces alone. The
// card applies them to the chat's bytes in the code page, where every character is one byte, and
// trims the roll fields as texts too.

#include <cstddef>
#include <string_view>

namespace hgs::text {

// 1-based position of the first `needle` in `haystack`, or 0; an empty needle is found at 1 of a
// text that is not empty.
std::ptrdiff_t position(std::string_view haystack, std::string_view needle);
inline bool contains(std::string_view haystack, std::string_view needle)
{
    return position(haystack, needle) != 0;
}
// Removes leading and trailing spaces (code 32) and nothing else.
std::u16string_view trimSpaces(std::u16string_view text);
std::string_view trimSpaces(std::string_view text);
// The first n characters, or the whole text when it is shorter.
std::string_view leftPart(std::string_view text, std::ptrdiff_t n);
// The characters from 1-based position p on (at most `length` of them); empty behind the end.
std::string_view partFrom(std::string_view text, std::ptrdiff_t p);
std::string_view partFrom(std::string_view text, std::ptrdiff_t p, std::ptrdiff_t length);

} // namespace hgs::text
