/*
 * Puts Qt's string types around m_settings, which holds the settings and does the work on UTF-16
 * standard strings. Link options go in through toCore, and answers and faults come back through
 * toQt or field by field. chooseLink turns the settings into either a fault or the options to use,
 * and tellAtStart hands the same settings object on with a way to log a problem.
 */
#include "playersettings.h"

#include "linklog.h"
#include "startnotice.h"

#include <QStandardPaths>

namespace hgs {

namespace {

std::optional<QString> toQt(const std::optional<std::u16string>& text)
{
    // No text stays no text, apart from an empty text, so callers can test for a fault by presence
    // alone.
    if (!text)
        return std::nullopt;
    return QString::fromStdU16String(*text);
}

LinkSettings toCore(const LinkOptions& options)
{
    return {options.library.toStdU16String(), options.wineProgram.toStdU16String(),
            options.winePrefix.toStdU16String()};
}

} // namespace

PlayerSettings::PlayerSettings()
    : PlayerSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/hgs-player/hgs-player.conf"))
{}

PlayerSettings::PlayerSettings(const QString& fileName) : m_settings(fileName.toStdU16String()) {}

QString PlayerSettings::fileName() const
{
    return QString::fromStdU16String(m_settings.fileName());
}

std::optional<QString> PlayerSettings::fault() const
{
    return toQt(m_settings.fault());
}

LinkOptions PlayerSettings::linkOptions(const LinkOptions& given) const
{
    const LinkSettings settings = m_settings.linkSettings(toCore(given));
    // Starts from a copy, so that whatever else the caller's options hold passes through
    // unchanged.
    LinkOptions options = given;
    options.library = QString::fromStdU16String(settings.library);
    options.wineProgram = QString::fromStdU16String(settings.wineProgram);
    options.winePrefix = QString::fromStdU16String(settings.winePrefix);
    return options;
}

std::optional<QString> PlayerSettings::remember(const LinkOptions& given)
{
    return toQt(m_settings.remember(toCore(given)));
}

ChosenLink chooseLink(const PlayerSettings& settings, const LinkOptions& given)
{
    // The fault comes first: with one, linkOptions is not asked and the caller's options play no
    // part.
    const std::optional<QString> fault = settings.fault();
    return fault ? ChosenLink(*fault) : ChosenLink(settings.linkOptions(given));
}

void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom)
{
    hgs::tellAtStart(card, settings.settings(), playsInBuiltInRoom,
                     [](std::u16string_view problem) {
                         qCWarning(lcLink).noquote()
                             << QStringLiteral("HGS_Player: ") +
                                    QString::fromUtf16(problem.data(), qsizetype(problem.size()));
                     });
}

} // namespace hgs
