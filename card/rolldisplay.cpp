#include "rolldisplay.h"

#include "textrules.h"

#include <QLocale>
#include <cmath>

namespace hgs {

std::optional<double> readNumber(QStringView text)
{
    const QStringView number = text::trimSpaces(text);
    // QLocale skips any white space; only spaces are to be skipped here.
    if (number.isEmpty() || number.front().isSpace() || number.back().isSpace())
        return std::nullopt;
    // The point is the decimal separator whatever the user's settings, as the host writes it.
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = c.toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int pictureIndex(QStringView field)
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

std::optional<RollResult> rollResult(QStringView code)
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
        shown.points.current = QStringLiteral("0");
        break;
    }
    return shown;
}

} // namespace hgs
