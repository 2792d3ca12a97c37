#include "playersettings.h"

#include "card.h"
#include "cardtexts.h"
#include "linklog.h"

#include <QFileInfo>

namespace hgs {

namespace {

const QString kLibrary = QStringLiteral("library");
const QString kWine = QStringLiteral("wine");
const QString kWinePrefix = QStringLiteral("winePrefix");
const QString kBuiltInRoomTold = QStringLiteral("builtInRoomTold");

// A path as the card will find it again from any folder it is started in.
QString lasting(const QString& path)
{
    const QFileInfo file(path);
    return file.exists() ? file.absoluteFilePath() : path;
}

} // namespace

PlayerSettings::PlayerSettings()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("hgs-player"),
                 QStringLiteral("hgs-player"))
{}

PlayerSettings::PlayerSettings(const QString& fileName) : m_settings(fileName, QSettings::IniFormat)
{}

std::optional<QString> PlayerSettings::fault() const
{
    switch (m_settings.status()) {
    case QSettings::NoError:
        return std::nullopt;
    case QSettings::AccessError:
        return QStringLiteral("the settings file %1 cannot be read or written")
            .arg(m_settings.fileName());
    case QSettings::FormatError:
        return QStringLiteral("the settings file %1 is not a settings file the card can read")
            .arg(m_settings.fileName());
    }
    return std::nullopt;
}

LinkOptions PlayerSettings::linkOptions(const LinkOptions& given) const
{
    LinkOptions options = given;
    if (fault())
        return options;
    if (options.library.isEmpty())
        options.library = m_settings.value(kLibrary).toString();
    if (options.wineProgram.isEmpty())
        options.wineProgram = m_settings.value(kWine).toString();
    if (options.winePrefix.isEmpty())
        options.winePrefix = m_settings.value(kWinePrefix).toString();
    return options;
}

bool PlayerSettings::remember(const LinkOptions& given)
{
    if (!given.library.isEmpty())
        m_settings.setValue(kLibrary, lasting(given.library));
    if (!given.wineProgram.isEmpty())
        m_settings.setValue(kWine, lasting(given.wineProgram));
    if (!given.winePrefix.isEmpty())
        m_settings.setValue(kWinePrefix, lasting(given.winePrefix));
    m_settings.sync();
    return !fault();
}

bool PlayerSettings::builtInRoomTold() const
{
    return m_settings.value(kBuiltInRoomTold, false).toBool();
}

void PlayerSettings::setBuiltInRoomTold()
{
    m_settings.setValue(kBuiltInRoomTold, true);
    m_settings.sync();
}

void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom)
{
    if (const std::optional<QString> fault = settings.fault()) {
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + *fault;
        card.tellLinkFailure(*fault);
    }
    if (playsInBuiltInRoom && !settings.builtInRoomTold()) {
        // Once for each player, so that nobody takes the built-in room for the real chat.
        card.tell(QStringView(texts::kBuiltInRoomNotice).toString());
        settings.setBuiltInRoomTold();
    }
}

} // namespace hgs
