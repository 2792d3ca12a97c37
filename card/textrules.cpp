/*
 * Searches, trims and cuts text without copying it: the parts returned are views that last as long
 * as the caller's text, and positions or lengths out of range give empty or shortened views.
 */
#include "textrules.h"

#include <algorithm>

namespace hgs::text {

namespace {

template <typename View> View trimmed(View text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    return text.substr(begin, end - begin);
}

} // namespace

std::ptrdiff_t position(std::string_view haystack, std::string_view needle)
{
    // find alone would report a match at 1 even in an empty haystack.
    if (needle.empty())
        return haystack.empty() ? 0 : 1;
    const std::size_t found = haystack.find(needle);
    return found == std::string_view::npos ? 0 : std::ptrdiff_t(found) + 1;
}

std::u16string_view trimSpaces(std::u16string_view text)
{
    return trimmed(text);
}

std::string_view trimSpaces(std::string_view text)
{
    return trimmed(text);
}

std::string_view leftPart(std::string_view text, std::ptrdiff_t n)
{
    // Clamped before the cast, since a negative n would become a huge count and return everything.
    return text.substr(0,
                       std::size_t(std::clamp<std::ptrdiff_t>(n, 0, std::ptrdiff_t(text.size()))));
}

std::string_view partFrom(std::string_view text, std::ptrdiff_t p)
{
    // With "abc", p = 3 gives "c" and p = 4 gives nothing.
    if (p < 1 || p > std::ptrdiff_t(text.size()))
        return {};
    return text.substr(std::size_t(p - 1));
}

std::string_view partFrom(std::string_view text, std::ptrdiff_t p, std::ptrdiff_t length)
{
    return leftPart(partFrom(text, p), length);
}

} // namespace hgs::text
