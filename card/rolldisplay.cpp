#include "rolldisplay.h"

#include "textrules.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace hgs {

std::optional<double> readNumber(std::u16string_view text)
{
    const std::u16string_view number = text::trimSpaces(text);
    // A number in C notation is ASCII, with the point as its decimal separator whatever the
    // user's settings, as the host writes it.
    std::string ascii;
    ascii.reserve(number.size());
    for (const char16_t c : number) {
        if (c >= 0x80)
            return std::nullopt;
        ascii.push_back(char(c));
    }
    std::string_view digits = ascii;
    // from_chars takes no "+"; one stands for no sign, and a sign behind it is none.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        if (digits.starts_with('-'))
            return std::nullopt;
    }
    double value = 0;
    const char* const end = digits.data() + digits.size();
    const auto read = std::from_chars(digits.data(), end, value);
    // Anything behind the number, white space too, makes the text no number.
    if (read.ec != std::errc() || read.ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int pictureIndex(std::u16string_view field)
{
    const std::optional<double> value = readNumber(field);
    if (!value)
        return kBlankPicture;
    // The default rounding mode sends an exact half to the even neighbour.
    const double index = std::nearbyint(*value);
    if (index < 0 || index > kBlankPicture)
        return kBlankPicture;
    return int(index);
}

std::optional<RollResult> rollResult(std::u16string_view code)
{
    const std::optional<double> value = readNumber(code);
    // The code is a number, so "2.0" and " 2 " are the code 2 and "2.5" is none.
    if (!value)
        return std::nullopt;
    for (RollResult each :
         {RollResult::Banked, RollResult::LostTurn, RollResult::Scored, RollResult::Wiped}) {
        if (*value == double(each))
            return each;
    }
    return std::nullopt;
}

ShownRoll displayRoll(const RollReport& report, const Points& before)
{
    ShownRoll shown{pictureIndex(report.firstPig), pictureIndex(report.secondPig), before};
    const std::optional<RollResult> result = rollResult(report.resultCode);
    if (!result)
        return shown;
    switch (*result) {
    case RollResult::Scored:
        shown.points.current = report.points;
        break;
    case RollResult::Banked:
    case RollResult::LostTurn:
    case RollResult::Wiped:
        // The turn is over: the points are the total, and the next turn starts from nothing.
        shown.points.total = report.points;
        // From a string of its own: GCC 12 warns falsely on assigning the literal itself.
        shown.points.current = std::u16string(u"0");
        break;
    }
    return shown;
}

} // namespace hgs
