/*
 * Holds a settings file as its lines with their line ends, so that one value can be changed while
 * the text of the other lines goes back as it was. read() loads the bytes and hands them to
 * parse(), which refuses the whole file at the first line it can't place. value() and set() sort
 * the lines afresh through partsOf() on each call, so there is no index to keep in step. set()
 * changes memory only; write() must follow, and it puts a finished temporary file in the target's
 * place.
 */
#include "settingsfile.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

namespace hgs {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A carriage return is no blank here; parse() takes the one before a newline into the line's end.
constexpr std::string_view kBlanks = " \t";

// The result is a view into `text` and lives no longer than it does; a text of blanks alone gives
// an empty view.
std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// Folds ASCII letters by hand, so `[GENERAL]` matches whatever the locale. Keys, in contrast, are
// compared exactly.
bool isGeneral(std::string_view group)
{
    constexpr std::string_view kGeneral = "general";
    if (group.size() != kGeneral.size())
        return false;
    for (std::size_t i = 0; i < group.size(); ++i) {
        const char c = group[i] >= 'A' && group[i] <= 'Z' ? char(group[i] - 'A' + 'a') : group[i];
        if (c != kGeneral[i])
            return false;
    }
    return true;
}

// Valid UTF-8 (no overlong form, no surrogate, nothing past U+10FFFF) and no NUL: what a path
// or a word can be.
bool isText(std::string_view bytes)
{
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // `least` is the smallest code point that needs this many bytes; anything below it is an
        // overlong form. The bytes C0 80 decode to 0, under 0x80, and are refused.
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        // The sequence must fit in what is left before its bytes are read; `i` is below the size
        // here, so the subtraction can't wrap.
        if (bytes.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            // Each further byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            code = code << 6 | (next & 0x3F);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// Both views point into the line given to partsOf(), so they hold only while that line is
// unchanged.
struct LineParts {
    enum class Kind { Blank, Comment, Heading, Entry, Bad };
    Kind kind;
    // The group's name for a heading, the key for an entry.
    std::string_view name;
    // The value as written, blanks at its ends left out, for an entry.
    std::string_view value;
};

// Comments are known by the line's first character alone: in `a=1 ; b` the value is `1 ; b`. For
// the same reason `[General] ; b` is Bad, since a heading has to end in `]`.
LineParts partsOf(std::string_view line)
{
    using Kind = LineParts::Kind;
    const std::string_view text = trimmed(line);
    if (text.empty())
        return {Kind::Blank, {}, {}};
    if (text.front() == ';' || text.front() == '#')
        return {Kind::Comment, {}, {}};
    if (text.front() == '[') {
        // A lone `[` doesn't end in `]`, and `[]` has nothing inside; both leave the group empty
        // and so Bad.
        const std::string_view group =
            text.back() == ']' ? trimmed(text.substr(1, text.size() - 2)) : std::string_view();
        return group.empty() ? LineParts{Kind::Bad, {}, {}} : LineParts{Kind::Heading, group, {}};
    }
    // The first `=` divides, so `a = b=c` is the key `a` with the value `b=c`. An empty value is
    // allowed, an empty key is not.
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos || trimmed(text.substr(0, equals)).empty())
        return {Kind::Bad, {}, {}};
    return {Kind::Entry, trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1))};
}

// Whether every backslash begins one of the older writer's pairs, `\\` or `\"`.
bool hasOnlyWrittenPairs(std::string_view value)
{
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\')
            continue;
        if (i + 1 == value.size() || (value[i + 1] != '\\' && value[i + 1] != '"'))
            return false;
        // Steps over the pair's second character, which would otherwise be taken for the start of
        // a pair of its own.
        ++i;
    }
    return true;
}

// The text that a value as written stands for, or none where it is no text.
std::optional<std::string> textOf(std::string_view written)
{
    // The size check keeps a single double quote from serving as both the opening and the closing
    // one.
    const bool quoted = written.size() >= 2 && written.front() == '"' && written.back() == '"';
    const std::string_view value = quoted ? written.substr(1, written.size() - 2) : written;
    if (!quoted && !value.empty() && value.front() == '@')
        return std::nullopt;
    std::string text;
    // Pairs are undone for the whole value or not at all. `C:\temp` holds `\t`, which is no pair,
    // so it is read as it stands, while `C:\\temp` becomes `C:\temp`. The unchecked `++i` relies
    // on the test just made.
    if (hasOnlyWrittenPairs(value)) {
        for (std::size_t i = 0; i < value.size(); ++i)
            text += value[i] == '\\' ? value[++i] : value[i];
    } else {
        text = value;
    }
    if (!isText(text))
        return std::nullopt;
    return text;
}

// How `text` is written so that it reads back the same: as it is, or else in double quotes with
// each backslash and double quote written as a pair.
std::optional<std::string> writtenForm(std::string_view text)
{
    // A line break inside the text would split the entry into two lines when the file is next
    // parsed.
    if (!isText(text) || text.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;
    // Reading the plain form back is the test for needing quotes. `C:\temp` passes and stays
    // plain; a text with outer blanks, a leading `@` or a doubled backslash would come back
    // changed or not at all, so it is quoted.
    if (trimmed(text) == text && textOf(text) == text)
        return std::string(text);
    std::string written = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            written += '\\';
        written += c;
    }
    written += '"';
    return written;
}

// Streams need not set errno, hence the fallback wording. Callers zero errno beforehand so that an
// older error isn't reported as theirs.
std::string errnoReason(int error, std::string_view otherwise)
{
    return error != 0 ? std::generic_category().message(error) : std::string(otherwise);
}

SettingsFault unwritable(std::string reason)
{
    return {SettingsFault::Kind::Unwritable, 0, std::move(reason)};
}

// A name beside `target` that no other writer picks.
fs::path temporaryBeside(const fs::path& target)
{
    std::random_device random;
    // Two 32-bit draws make one 64-bit number, written below as 16 hex digits, from shift 60 down
    // to 0.
    const unsigned long long number = (static_cast<unsigned long long>(random()) << 32) ^ random();
    constexpr char kDigits[] = "0123456789abcdef";
    std::string suffix = ".new-";
    for (int shift = 60; shift >= 0; shift -= 4)
        suffix += kDigits[(number >> shift) & 0xF];
    fs::path temporary = target;
    // `+=` lengthens the file name itself, where `/=` would name something inside a folder.
    // Staying in the target's folder lets write() rename the file into place.
    temporary += suffix;
    return temporary;
}

} // namespace

std::variant<SettingsFile, SettingsFault> SettingsFile::parse(std::string_view content)
{
    SettingsFile file;
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        file.m_byteOrderMark = true;
        content.remove_prefix(kByteOrderMark.size());
    }
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        // `a=1`, CR LF, `b=2` becomes two lines with the ends CR LF and nothing. Keeping each
        // line's own end lets content() reproduce mixed endings and a missing last one.
        Line line;
        if (newline == std::string_view::npos) {
            line.text = content;
            content = {};
        } else {
            const bool crlf = newline > 0 && content[newline - 1] == '\r';
            line.text = content.substr(0, crlf ? newline - 1 : newline);
            line.end = crlf ? "\r\n" : "\n";
            content.remove_prefix(newline + 1);
        }
        // The line isn't stored yet, so the count of stored lines plus one is its number, counted
        // from 1. A bad line in a group the card doesn't read refuses the file too.
        if (partsOf(line.text).kind == LineParts::Kind::Bad)
            return SettingsFault{SettingsFault::Kind::NotSettings, file.m_lines.size() + 1,
                                 "line " + std::to_string(file.m_lines.size() + 1) +
                                     " is no [group] heading, key=value line or comment"};
        file.m_lines.push_back(std::move(line));
    }
    return file;
}

std::variant<SettingsFile, SettingsFault> SettingsFile::read(const fs::path& path)
{
    const auto unreadable = [](std::string reason) {
        return SettingsFault{SettingsFault::Kind::Unreadable, 0, std::move(reason)};
    };
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // Tested before `error`, which may be set as well for an absent path. A file that isn't there
    // reads as empty settings, not as a fault.
    if (status.type() == fs::file_type::not_found) {
        // A link that names nothing is the player's own set-up, not a file never written.
        if (fs::symlink_status(path, error).type() == fs::file_type::symlink)
            return unreadable("it is a link to a file that does not exist");
        return SettingsFile{};
    }
    if (error)
        return unreadable(error.message());
    if (status.type() == fs::file_type::directory)
        return unreadable("it is a folder");
    // Opening a pipe or a device could wait for ever, or read without end.
    if (status.type() != fs::file_type::regular)
        return unreadable("it is no plain file");
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return unreadable(errnoReason(errno, "it cannot be opened"));
    std::string content;
    char buffer[4096];
    // The last, short block makes read() fail but still leaves its bytes counted: 5000 bytes come
    // as 4096, then 904, and a third read of none ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
        content.append(buffer, static_cast<std::size_t>(in.gcount()));
    // Reaching the end sets the fail state as well, so only bad() tells a real read error.
    if (in.bad())
        return unreadable(errnoReason(errno, "it could not be read to its end"));
    return parse(content);
}

// The last matching entry wins, even when it is no text and an earlier one was. Lines before the
// first heading count as general, and so does every further `[General]` group.
SettingsValue SettingsFile::value(std::string_view key) const
{
    SettingsValue found;
    bool inGeneral = true;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineParts parts = partsOf(m_lines[i].text);
        if (parts.kind == LineParts::Kind::Heading)
            inGeneral = isGeneral(parts.name);
        if (parts.kind != LineParts::Kind::Entry || !inGeneral || parts.name != key)
            continue;
        found.line = i + 1;
        if (std::optional<std::string> text = textOf(parts.value)) {
            found.kind = SettingsValue::Kind::Text;
            found.text = std::move(*text);
        } else {
            found.kind = SettingsValue::Kind::NotText;
            // An earlier entry of the same key may have left its text here.
            found.text.clear();
        }
    }
    return found;
}

// Gives false, with no line changed, when the text can't be written on one line. The key goes in
// as it stands, so it must be one that partsOf() reads back unchanged: no `=`, for one, and no
// blanks at its ends.
bool SettingsFile::set(std::string_view key, std::string_view text)
{
    const std::optional<std::string> written = writtenForm(text);
    if (!written)
        return false;
    std::string entry = std::string(key) + '=' + *written;
    // The entry's own line where it has one, else after the group's last line, else a group of
    // its own before the first heading.
    std::optional<std::size_t> own;
    std::optional<std::size_t> groupEnd;
    std::optional<std::size_t> firstHeading;
    bool inGeneral = true;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const LineParts parts = partsOf(m_lines[i].text);
        if (parts.kind == LineParts::Kind::Heading) {
            inGeneral = isGeneral(parts.name);
            if (!firstHeading)
                firstHeading = i;
            // The heading counts as the group's end until an entry follows. Blank lines and
            // comments don't move it, so a new entry goes straight after the last one, ahead of
            // any trailing remarks.
            if (inGeneral)
                groupEnd = i;
        } else if (parts.kind == LineParts::Kind::Entry && inGeneral) {
            groupEnd = i;
            // Later matches overwrite earlier ones, so the line changed is the one value() reads.
            if (parts.name == key)
                own = i;
        }
    }
    if (own) {
        m_lines[*own].text = std::move(entry);
        return true;
    }
    std::vector<Line> added;
    std::size_t at = 0;
    if (groupEnd) {
        at = *groupEnd + 1;
    } else {
        added.push_back({"[General]", "\n"});
        // With `; note`, `[Other]` and `x=1`, the new group goes in at index 1, between the note
        // and `[Other]`; with no heading at all it goes at the end.
        at = firstHeading.value_or(m_lines.size());
    }
    added.push_back({std::move(entry), "\n"});
    // A last line without a line end would otherwise run together with the new one.
    if (at > 0 && m_lines[at - 1].end.empty())
        m_lines[at - 1].end = "\n";
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
    return true;
}

std::string SettingsFile::content() const
{
    std::string content = m_byteOrderMark ? std::string(kByteOrderMark) : std::string();
    for (const Line& line : m_lines)
        content += line.text + line.end;
    return content;
}

// The old settings stay untouched until the final rename, so a failure before it costs only the
// temporary file.
std::optional<SettingsFault> SettingsFile::write(const fs::path& path) const
{
    std::error_code error;
    fs::path target = path;
    if (fs::symlink_status(path, error).type() == fs::file_type::symlink) {
        // Renaming onto a link would replace the link itself, so the file it leads to becomes the
        // target. A link that leads nowhere fails here.
        target = fs::canonical(path, error);
        if (error)
            return unwritable(error.message());
    }
    // A bare file name has no parent, and there is no folder to create for it.
    if (target.has_parent_path()) {
        fs::create_directories(target.parent_path(), error);
        if (error)
            return unwritable(error.message());
    }
    const fs::file_status before = fs::status(target, error);
    // A target that doesn't exist yet is no failure; left set, `error` would be taken below for a
    // failed permissions() call.
    error.clear();
    const fs::path temporary = temporaryBeside(target);
    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return unwritable(errnoReason(errno, "no file can be made beside it"));
        // Before a byte goes in, so that the settings are never more open than the player had
        // them.
        if (fs::exists(before))
            fs::permissions(temporary, before.permissions(), fs::perm_options::replace, error);
        const std::string bytes = content();
        if (!error) {
            errno = 0;
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Closing flushes what is still buffered, so a write that fails late, on a full disk
            // for instance, shows in the stream's state before the rename.
            out.close();
        }
        if (error || !out) {
            // Taken before remove() reuses `error` for its own outcome.
            const std::string reason =
                error ? error.message() : errnoReason(errno, "it could not be written whole");
            fs::remove(temporary, error);
            return unwritable(reason);
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        const std::string reason = error.message();
        fs::remove(temporary, error);
        return unwritable(reason);
    }
    return std::nullopt;
}

} // namespace hgs
