/*
 * Reads the settings file once, when the object is built, and keeps either the parsed file or a
 * one-line reason why it cannot be used. The methods first look at which of the two they hold, so
 * an unusable file is neither consulted nor overwritten. Changes go into the parsed copy and then
 * to disk through write(). At the start of the program, chooseLink() turns the settings and the
 * given options into a link choice, and tellAtStart() uses the stored flag to show its notice.
 */
#include "playersettings.h"

#include "card.h"
#include "cardtexts.h"
#include "linklog.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace hgs {

namespace {

// These names stand in players' files; changing one would make the card overlook what is already
// stored under the old name.
constexpr char kLibrary[] = "library";
constexpr char kWine[] = "wine";
constexpr char kWinePrefix[] = "winePrefix";
constexpr char kBuiltInRoomTold[] = "builtInRoomTold";

// A path as the card will find it again from any folder it is started in.
QString lasting(const QString& path)
{
    // Started in /opt/card, an existing "lib/chat.so" becomes "/opt/card/lib/chat.so". A name not
    // found from here, such as a bare program name, stays as typed. Folders count as existing too,
    // which a Wine prefix needs.
    const QFileInfo file(path);
    return file.exists() ? file.absoluteFilePath() : path;
}

std::filesystem::path filePath(const QString& fileName)
{
    return std::filesystem::path(QFile::encodeName(fileName).toStdString());
}

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The file at `fileName` as the card can use it, or why it cannot: a path that is no text would
// only stand for another library, program or prefix.
std::variant<SettingsFile, QString> usable(const QString& fileName)
{
    std::variant<SettingsFile, SettingsFault> read = SettingsFile::read(filePath(fileName));
    if (const auto* fault = std::get_if<SettingsFault>(&read)) {
        const QString what = fault->kind == SettingsFault::Kind::NotSettings
                                 ? QStringLiteral("is not a settings file the card can read")
                                 : QStringLiteral("cannot be read");
        return QStringLiteral("the settings file %1 %2: %3; mend it or remove it")
            .arg(fileName, what, fromUtf8(fault->reason));
    }
    auto& file = std::get<SettingsFile>(read);
    // Only the path keys are checked here. A builtInRoomTold value that is no text does not spoil
    // the file: it reads as not told.
    for (const char* key : {kLibrary, kWine, kWinePrefix}) {
        const SettingsValue value = file.value(key);
        if (value.kind == SettingsValue::Kind::NotText)
            return QStringLiteral("the settings file %1 is not a settings file the card can read: "
                                  "%2, on line %3, is no text; mend it or remove it")
                .arg(fileName, QLatin1String(key))
                .arg(value.line);
    }
    // `file` is a reference into the local variant, so without the move the return would copy the
    // settings.
    return std::move(file);
}

} // namespace

PlayerSettings::PlayerSettings()
    : PlayerSettings(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                     QStringLiteral("/hgs-player/hgs-player.conf"))
{}

PlayerSettings::PlayerSettings(const QString& fileName)
    : m_fileName(fileName), m_file(usable(fileName))
{}

std::optional<QString> PlayerSettings::fault() const
{
    if (const auto* fault = std::get_if<QString>(&m_file))
        return *fault;
    return std::nullopt;
}

LinkOptions PlayerSettings::linkOptions(const LinkOptions& given) const
{
    LinkOptions options = given;
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return options;
    const auto fill = [file](QString& option, const char* key) {
        // Each option is filled by itself: with only a Wine program given, the library and prefix
        // still come from the file. An empty option counts as not given.
        if (option.isEmpty())
            option = fromUtf8(file->value(key).text);
    };
    fill(options.library, kLibrary);
    fill(options.wineProgram, kWine);
    fill(options.winePrefix, kWinePrefix);
    return options;
}

std::optional<QString> PlayerSettings::remember(const LinkOptions& given)
{
    auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return std::get<QString>(m_file);
    // Each pair holds its key as a const char*, not as an array, so keys of different lengths fit
    // in one list.
    for (const auto& [value, key] :
         {std::pair{given.library, kLibrary}, std::pair{given.wineProgram, kWine},
          std::pair{given.winePrefix, kWinePrefix}}) {
        // An option left out keeps its stored value; nothing here removes a key.
        if (value.isEmpty())
            continue;
        const QString kept = lasting(value);
        // A refused value returns before write(), so the file on disk stays as it was.
        if (!file->set(key, kept.toStdString()))
            return QStringLiteral("the settings file %1 cannot keep %2 \"%3\": a line break "
                                  "cannot be written in it")
                .arg(m_fileName, QLatin1String(key), kept);
    }
    return write();
}

bool PlayerSettings::builtInRoomTold() const
{
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return false;
    const SettingsValue told = file->value(kBuiltInRoomTold);
    // The match is exact: "True" or "yes" counts as not told, and the notice comes again.
    return told.kind == SettingsValue::Kind::Text && told.text == "true";
}

void PlayerSettings::setBuiltInRoomTold()
{
    auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return;
    file->set(kBuiltInRoomTold, "true");
    // A failed write is only logged, as the caller gets no result; the next run then finds the
    // flag unset and tells the player again.
    if (const std::optional<QString> problem = write())
        qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + *problem;
}

std::optional<QString> PlayerSettings::write()
{
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return std::get<QString>(m_file);
    if (const std::optional<SettingsFault> fault = file->write(filePath(m_fileName)))
        return QStringLiteral("the settings file %1 cannot be written: %2")
            .arg(m_fileName, fromUtf8(fault->reason));
    return std::nullopt;
}

ChosenLink chooseLink(const PlayerSettings& settings, const LinkOptions& given)
{
    // The fault comes before the options: even a library named on the command line is not used
    // while the settings file is unusable.
    const std::optional<QString> fault = settings.fault();
    return fault ? ChosenLink(*fault) : ChosenLink(settings.linkOptions(given));
}

void tellAtStart(Card& card, PlayerSettings& settings, bool playsInBuiltInRoom)
{
    if (playsInBuiltInRoom && !settings.builtInRoomTold()) {
        // Once for each player, so that nobody takes the built-in room for the real chat: told
        // once the player has closed it.
        card.tell(QStringView(texts::kBuiltInRoomNotice).toString(),
                  [&settings] { settings.setBuiltInRoomTold(); });
    }
}

} // namespace hgs
