#pragma once
// The syntax of the card's settings file, the same for the card on every system: a `[General]`
// heading, then `key=value` lines, each value the rest of its line as written, in UTF-8. A
// Windows path's backslashes and a path's commas stay as typed: there are no lists and, for a
// value typed as it is, no escapes.
//
// Older cards wrote the file through an INI writer that put a value in double quotes when it held
// a comma, a semicolon or an equals sign or began or ended with a blank, and wrote every backslash
// as `\\` and every double quote as `\"`. Such values read as the text they stood for: a value in
// double quotes loses them, and a value in which every backslash begins `\\` or `\"` has those
// pairs read as `\` and `"`. A value that begins with `@` held something other than text there,
// and reads as no text. The writer uses that quoted form only for a value that would not read
// back as it is otherwise.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hgs {

// Why a settings file cannot be used, or could not be written.
struct SettingsFault {
    enum class Kind {
        // The file is there but cannot be read: a folder, no plain file, no permission.
        Unreadable,
        // The file was read but is no settings file: `line` is the first line that is none.
        NotSettings,
        // The file could not be written; the one that was there is as it was.
        Unwritable,
    };
    Kind kind;
    // The line, counted from 1, for NotSettings; 0 otherwise.
    std::size_t line = 0;
    // Why, in a few words.
    std::string reason;
};

// One setting as the file holds it.
struct SettingsValue {
    enum class Kind { Unset, Text, NotText };
    Kind kind = Kind::Unset;
    // The value, for Text: valid UTF-8 with no NUL.
    std::string text;
    // The line it is on, counted from 1; 0 for Unset.
    std::size_t line = 0;
};

// A settings file as read, and as it is written again: every line kept as it was read, comments
// and other groups too, but for the values set.
class SettingsFile {
public:
    // An empty file, as where no file is yet.
    SettingsFile() = default;

    // The settings in `content`, a whole file's bytes, or the first line that is no heading,
    // `key=value` line, comment or blank line.
    static std::variant<SettingsFile, SettingsFault> parse(std::string_view content);
    // The settings in the file at `path`: an empty file where nothing is at that name, a fault
    // where something is that cannot be read. Never opens anything but a plain file.
    static std::variant<SettingsFile, SettingsFault> read(const std::filesystem::path& path);

    // The value of `key` in the [General] group (or before any heading); the last one where
    // there are several.
    SettingsValue value(std::string_view key) const;
    // Makes `text` the value of `key` in the [General] group; false, with nothing changed, where
    // no line can hold it so that it reads back the same (a line break, a NUL, no UTF-8).
    bool set(std::string_view key, std::string_view text);

    // The file's bytes.
    std::string content() const;
    // Writes content() to `path` whole: into a new file beside it (beside the file that a link
    // at `path` names), then renamed over it, so that a write that fails leaves the file as it
    // was. The new file keeps the old one's permissions, else gets the user's default for a new
    // file. Creates the folder where it is missing.
    std::optional<SettingsFault> write(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string text;
        // The line's end as read: "\n", "\r\n" or "" for a last line without one.
        std::string end;
    };

    bool m_byteOrderMark = false;
    std::vector<Line> m_lines;
};

} // namespace hgs
