/*
 * Keeps the chat link's settings, and whether the built-in room was told, in a settings file
 * between runs. The constructor reads the file once, and m_file then holds either its contents or
 * the text saying why they cannot be used. Queries answer from that copy; changes go into it first
 * and reach the disk through write(). A fault found at construction stays for the object's life,
 * since nothing reads the file again.
 */
#include "cardsettings.h"

#include <filesystem>
#include <string_view>
#include <system_error>

namespace hgs {

namespace {

namespace fs = std::filesystem;

constexpr char kLibrary[] = "library";
constexpr char kWine[] = "wine";
constexpr char kWinePrefix[] = "winePrefix";
constexpr char kBuiltInRoomTold[] = "builtInRoomTold";

// Widens byte by byte, so it is right only for bytes below 0x80, such as the keys and the line
// numbers here.
std::u16string ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

// UTF-8 as UTF-16; a byte that begins no character reads as U+FFFD.
std::u16string fromUtf8(std::string_view bytes)
{
    std::u16string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // A length that stays 0 marks a byte that cannot lead: a stray continuation byte, or 0xF8
        // and above.
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            // `least` is the smallest code that needs this many bytes. The overlong pair C0 80
            // decodes to 0, which is below 0x80, and is refused.
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        }
        // The length is checked against the bytes left before any is read, so a character cut off
        // at the end is refused without reading past it.
        bool whole = length > 0 && bytes.size() - i >= length;
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            whole = (next & 0xC0) == 0x80;
            code = code << 6 | (next & 0x3F);
        }
        if (!whole || code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            text += u'\uFFFD';
            // Only one byte is skipped, so that a good character right after a broken one
            // survives: E2 82 41 gives U+FFFD twice, then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // For U+1F600 the remainder is 0xF600; its upper ten bits give D83D and its lower ten
            // DE00.
            text += char16_t(0xD800 + ((code - 0x10000) >> 10));
            text += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text += char16_t(code);
        }
        i += length;
    }
    return text;
}

// UTF-16 as UTF-8; a lone surrogate is written as U+FFFD.
std::string toUtf8(std::u16string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // Takes the low half along by advancing `i`, so the loop does not meet it again as a
            // lone surrogate. D83D DE00 becomes 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        if (code < 0x80) {
            bytes += char(code);
        } else if (code < 0x800) {
            // The shift binds tighter than the `|`: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, the
            // bytes C3 A9.
            bytes += char(0xC0 | code >> 6);
            bytes += char(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            bytes += char(0xE0 | code >> 12);
            bytes += char(0x80 | (code >> 6 & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        } else {
            bytes += char(0xF0 | code >> 18);
            bytes += char(0x80 | (code >> 12 & 0x3F));
            bytes += char(0x80 | (code >> 6 & 0x3F));
            bytes += char(0x80 | (code & 0x3F));
        }
    }
    return bytes;
}

fs::path pathOf(std::u16string_view name)
{
#ifdef _WIN32
    // wchar_t is 16 bits wide on Windows, so the units carry over one to one.
    return fs::path(std::wstring(name.begin(), name.end()));
#else
    return fs::path(toUtf8(name));
#endif
}

std::u16string nameOf(const fs::path& path)
{
#ifdef _WIN32
    const std::wstring name = path.wstring();
    return {name.begin(), name.end()};
#else
    return fromUtf8(path.native());
#endif
}

// A path as the card will find it again from any folder it is started in: absolute where it
// names a file here, else as given (a Windows path on another system, a file not there yet).
std::u16string lasting(const std::u16string& given)
{
    // With an error code these calls report instead of throwing; a path that cannot be examined
    // counts as absent and is kept as given.
    std::error_code error;
    const fs::path path = pathOf(given);
    if (!fs::exists(path, error))
        return given;
    // Started in /games, "./wadapi.dll" becomes "/games/wadapi.dll" if that file is there.
    const fs::path absolute = fs::absolute(path, error);
    return error ? given : nameOf(absolute.lexically_normal());
}

// The file at `fileName` as the card can use it, or why it cannot: a path that is no text would
// only stand for another library, program or prefix.
std::variant<SettingsFile, std::u16string> usable(const std::u16string& fileName)
{
    std::variant<SettingsFile, SettingsFault> read = SettingsFile::read(pathOf(fileName));
    if (const auto* fault = std::get_if<SettingsFault>(&read)) {
        const std::u16string what = fault->kind == SettingsFault::Kind::NotSettings
                                        ? u"is not a settings file the card can read"
                                        : u"cannot be read";
        return u"the settings file " + fileName + u' ' + what + u": " + fromUtf8(fault->reason) +
               u"; mend it or remove it";
    }
    // Checking the three keys here lets linkSettings() use their text without looking at its kind.
    // kBuiltInRoomTold is not checked, so a bad value there does not make the whole file unusable.
    auto& file = std::get<SettingsFile>(read);
    for (const char* key : {kLibrary, kWine, kWinePrefix}) {
        const SettingsValue value = file.value(key);
        if (value.kind == SettingsValue::Kind::NotText)
            return u"the settings file " + fileName +
                   u" is not a settings file the card can read: " + ascii(key) + u", on line " +
                   ascii(std::to_string(value.line)) + u", is no text; mend it or remove it";
    }
    // `file` refers into the local `read`; without the move the contents would be copied.
    return std::move(file);
}

} // namespace

// m_file is built from m_fileName, the parameter having been moved from, so m_fileName must stay
// declared before m_file in the class.
CardSettings::CardSettings(std::u16string fileName)
    : m_fileName(std::move(fileName)), m_file(usable(m_fileName))
{}

std::optional<std::u16string> CardSettings::fault() const
{
    if (const auto* fault = std::get_if<std::u16string>(&m_file))
        return *fault;
    return std::nullopt;
}

LinkSettings CardSettings::linkSettings(const LinkSettings& given) const
{
    // What the caller gives wins, and the file fills only the empty settings: given library "a", a
    // file with library "b" and wine "w" yields "a" and "w".
    LinkSettings settings = given;
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return settings;
    const auto fill = [file](std::u16string& setting, const char* key) {
        if (setting.empty())
            setting = fromUtf8(file->value(key).text);
    };
    fill(settings.library, kLibrary);
    fill(settings.wineProgram, kWine);
    fill(settings.winePrefix, kWinePrefix);
    return settings;
}

std::optional<std::u16string> CardSettings::remember(const LinkSettings& given)
{
    auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return std::get<std::u16string>(m_file);
    for (const auto& [value, key] :
         {std::pair{given.library, kLibrary}, std::pair{given.wineProgram, kWine},
          std::pair{given.winePrefix, kWinePrefix}}) {
        // An empty setting means not given, so the value the file already has for it stays.
        if (value.empty())
            continue;
        const std::u16string kept = lasting(value);
        // Returning here skips write(), so this call leaves the file on disk as it was.
        if (!file->set(key, toUtf8(kept)))
            return u"the settings file " + m_fileName + u" cannot keep " + ascii(key) + u" \"" +
                   kept + u"\": a line break cannot be written in it";
    }
    return write();
}

bool CardSettings::builtInRoomTold() const
{
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return false;
    const SettingsValue told = file->value(kBuiltInRoomTold);
    // Only the exact text "true" counts; "True", "1" or a value that is no text reads as not told.
    return told.kind == SettingsValue::Kind::Text && told.text == "true";
}

std::optional<std::u16string> CardSettings::setBuiltInRoomTold()
{
    auto* file = std::get_if<SettingsFile>(&m_file);
    // Unlike remember(), this passes over an unusable file without a message; fault() still gives
    // the reason.
    if (!file)
        return std::nullopt;
    file->set(kBuiltInRoomTold, "true");
    return write();
}

std::optional<std::u16string> CardSettings::write()
{
    const auto* file = std::get_if<SettingsFile>(&m_file);
    if (!file)
        return std::get<std::u16string>(m_file);
    // A failed write leaves m_file as it is, so a later change tries again with everything set so
    // far.
    if (const std::optional<SettingsFault> fault = file->write(pathOf(m_fileName)))
        return u"the settings file " + m_fileName + u" cannot be written: " +
               fromUtf8(fault->reason);
    return std::nullopt;
}

} // namespace hgs
