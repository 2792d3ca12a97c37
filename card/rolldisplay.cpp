#include "rolldisplay.h"

#include "cardstate.h"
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

void RollDisplay::show()
{
    m_state.firstpig = pictureIndex(m_state.dataone);
    m_state.secondpig = pictureIndex(m_state.datatwo);

    const std::optional<double> code = readNumber(m_state.datathree);
    if (!code)
        return;
    const QString zero = QStringLiteral("0");
    // The first case number equal to the code decides; a code equal to none changes nothing.
    if (*code == 2) {
        m_state.current = m_state.datafour;
    } else if (*code == 1) {
        m_state.current = zero;
        m_state.playerpoints = m_state.datafour;
    } else if (*code == 0 || *code == 3) {
        m_state.playerpoints = m_state.datafour;
        m_state.current = zero;
    }
}

} // namespace hgs
