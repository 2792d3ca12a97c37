#include "statusnumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>

namespace hgs {

namespace {

bool isSkipped(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The leading number of `text` in C notation: spaces, tabs and line feeds are passed over
// wherever they stand, then sign, digits, a point with digits, an exponent. Without a "+",
// which std::from_chars does not take.
std::string leadingNumber(std::u16string_view text)
{
    std::string number;
    std::size_t i = 0;
    const auto next = [&]() -> char {
        while (i < text.size() && isSkipped(text[i]))
            ++i;
        // Any other character than ASCII ends the number as a letter does.
        return i < text.size() && text[i] < 0x80 ? char(text[i]) : '\0';
    };
    const auto take = [&](char c) {
        number.push_back(c);
        ++i;
    };

    if (const char c = next(); c == '+')
        ++i;
    else if (c == '-')
        take(c);
    bool digits = false;
    while (isDigit(next())) {
        take(next());
        digits = true;
    }
    if (next() == '.') {
        take(next());
        while (isDigit(next())) {
            take(next());
            digits = true;
        }
    }
    if (!digits)
        return "0";
    if (const char e = next(); e == 'e' || e == 'E') {
        // The exponent counts only when digits follow it.
        const std::size_t before = i;
        const std::size_t kept = number.size();
        take(e);
        if (const char s = next(); s == '+' || s == '-')
            take(s);
        bool exponentDigits = false;
        while (isDigit(next())) {
            take(next());
            exponentDigits = true;
        }
        if (!exponentDigits) {
            i = before;
            number.resize(kept);
        }
    }
    return number;
}

// Whether `number`, one that leadingNumber wrote and that is too far from 1 for a double, is
// too large rather than too small: whether its first significant digit, moved by the exponent,
// stands before the point.
bool isTooLarge(std::string_view number)
{
    const std::size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const std::string_view digits = number.substr(0, exponentAt);
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_of("123456789");
    if (first == std::string_view::npos)
        return false;
    // The power of ten of the first significant digit: 0 for the ones, -1 for the tenths.
    const long long place =
        first < point ? (long long)(point - first - 1) : -(long long)(first - point);
    if (exponentAt == number.size())
        return place >= 0;
    std::string_view exponent = number.substr(exponentAt + 1);
    if (exponent.starts_with('+'))
        exponent.remove_prefix(1);
    long long power = 0;
    const auto read = std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
    // An exponent this far is beyond every double and any count of digits: its sign decides.
    constexpr long long kFar = 1'000'000'000'000;
    if (read.ec == std::errc::result_out_of_range || power > kFar || power < -kFar)
        return !exponent.starts_with('-');
    return place + power >= 0;
}

// The card has always written a status with 15 significant digits, a tie between two rounded to
// the one farther from zero; to_chars rounds a tie to the even one. Whether `value` lies
// exactly halfway between two numbers of 15 significant digits, by its exact decimal digits
// (at most 767 of them for a double).
bool isTieAtFifteenDigits(double value)
{
    char exact[800];
    const auto end =
        std::to_chars(exact, exact + sizeof exact, value, std::chars_format::scientific, 767);
    std::string digits;
    for (const char* c = exact; c != end.ptr && *c != 'e'; ++c)
        if (isDigit(*c))
            digits.push_back(*c);
    return digits.size() > 15 && digits[15] == '5' &&
           digits.find_first_not_of('0', 16) == std::string::npos;
}

} // namespace

std::u16string normalisedStatus(std::u16string_view status)
{
    const std::string number = leadingNumber(status);
    double value = 0;
    // from_chars reads in the C notation whatever the locale: the status always writes its
    // fraction with a point.
    const auto read = std::from_chars(number.data(), number.data() + number.size(), value);
    if (read.ec == std::errc::result_out_of_range) {
        // As strtod has it: too large is infinity, too small is zero.
        value = isTooLarge(number) ? std::numeric_limits<double>::infinity() : 0.0;
        if (number.starts_with('-'))
            value = -value;
    }
    if (value == 0.0)
        value = 0.0; // no "-0"
    // The next double away from zero lies just past the tie and rounds as the card always did;
    // the next tie is a whole digit further.
    if (std::isfinite(value) && isTieAtFifteenDigits(value))
        value = std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                                : std::numeric_limits<double>::infinity());
    char written[32];
    const auto end =
        std::to_chars(written, written + sizeof written, value, std::chars_format::general, 15);
    return std::u16string(written, end.ptr);
}

} // namespace hgs
