// The settings file's syntax: each value read as the text it is (commas and backslashes as
// typed), what older cards wrote read as they meant it, every value written so that it reads
// back the same, and a file on disk read and written without ever being left half written.
// Permissions, pipes and links are POSIX's: those cases run where the system has them.

#include "settingsfile.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace hgs;
namespace fs = std::filesystem;

namespace {

const char* kindName(SettingsValue::Kind kind)
{
    switch (kind) {
    case SettingsValue::Kind::Unset:
        return "unset";
    case SettingsValue::Kind::Text:
        return "text";
    case SettingsValue::Kind::NotText:
        return "no text";
    }
    return "?";
}

SettingsFile parsed(std::string_view content)
{
    std::variant<SettingsFile, SettingsFault> result = SettingsFile::parse(content);
    if (const auto* fault = std::get_if<SettingsFault>(&result)) {
        ADD_FAILURE() << "not parsed: " << fault->reason;
        return {};
    }
    return std::get<SettingsFile>(std::move(result));
}

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary) << content;
}

// Everything in `folder` but the names in `expected`.
std::vector<std::string> strayFiles(const fs::path& folder, std::vector<std::string> expected)
{
    std::vector<std::string> stray;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            stray.push_back(name);
    }
    return stray;
}

// What a line holds is read as written; what an older card wrote, as it meant it.
struct ReadRow {
    const char* name;
    std::string_view content;
    const char* key;
    SettingsValue::Kind kind;
    std::string_view text;
    std::size_t line;
};

void PrintTo(const ReadRow& row, std::ostream* out)
{
    *out << row.name;
}

class ValueRead : public testing::TestWithParam<ReadRow> {};

TEST_P(ValueRead, IsTheTextItStandsFor)
{
    const ReadRow& row = GetParam();
    const SettingsValue value = parsed(row.content).value(row.key);
    EXPECT_STREQ(kindName(value.kind), kindName(row.kind));
    EXPECT_EQ(value.text, row.text);
    EXPECT_EQ(value.line, row.line);
}

using Kind = SettingsValue::Kind;
constexpr char kWithNul[] = "[General]\nlibrary=/a\0b\n";
const ReadRow kReadRows[] = {
    {"a Unix path", "[General]\nlibrary=/home/p/wadapi.dll\n", "library", Kind::Text,
     "/home/p/wadapi.dll", 2},
    {"a comma, as typed", "[General]\nlibrary=/home/p/Chat, Inc/wadapi.dll\n", "library",
     Kind::Text, "/home/p/Chat, Inc/wadapi.dll", 2},
    {"a Windows path, as typed", "[General]\nlibrary=C:\\Chat\\temp\\wadapi.dll\n", "library",
     Kind::Text, "C:\\Chat\\temp\\wadapi.dll", 2},
    {"a network path, as typed", "[General]\nlibrary=\\\\server\\share\\wadapi.dll\n", "library",
     Kind::Text, "\\\\server\\share\\wadapi.dll", 2},
    {"a semicolon and an equals sign", "[General]\nlibrary=/a;b=c/wadapi.dll\n", "library",
     Kind::Text, "/a;b=c/wadapi.dll", 2},
    {"UTF-8", "[General]\nlibrary=/home/j\xC3\xB6rg/w\xE2\x82\xAC.dll\n", "library", Kind::Text,
     "/home/j\xC3\xB6rg/w\xE2\x82\xAC.dll", 2},
    {"blanks around", "[General]\n  library \t=  /x/wadapi.dll \t\n", "library", Kind::Text,
     "/x/wadapi.dll", 2},
    {"empty", "[General]\nlibrary=\n", "library", Kind::Text, "", 2},
    {"Windows line ends and a byte order mark",
     "\xEF\xBB\xBF[General]\r\nlibrary=C:\\Chat\\wadapi.dll\r\n", "library", Kind::Text,
     "C:\\Chat\\wadapi.dll", 2},
    {"no line end at the end", "[General]\nlibrary=/x", "library", Kind::Text, "/x", 2},
    {"before any heading", "; mine\nlibrary=/x\n[Other]\nlibrary=/y\n", "library", Kind::Text, "/x",
     2},
    {"another group's key", "[Other]\nlibrary=/y\n", "library", Kind::Unset, "", 0},
    {"the group in small letters", "[general]\nlibrary=/x\n", "library", Kind::Text, "/x", 2},
    {"the last of two", "[General]\nlibrary=/x\nlibrary=/y\n", "library", Kind::Text, "/y", 3},
    {"commented out", "[General]\n# library=/x\n;library=/y\n", "library", Kind::Unset, "", 0},
    {"hand-quoted Windows path", "[General]\nlibrary=\"C:\\Program Files\\wadapi.dll\"\n",
     "library", Kind::Text, "C:\\Program Files\\wadapi.dll", 2},
    // As older cards wrote them.
    {"older card: a comma, quoted", "[General]\nlibrary=\"/home/p/Chat, Inc/wadapi.dll\"\n",
     "library", Kind::Text, "/home/p/Chat, Inc/wadapi.dll", 2},
    {"older card: backslashes doubled", "[General]\nlibrary=C:\\\\Chat\\\\wadapi.dll\n", "library",
     Kind::Text, "C:\\Chat\\wadapi.dll", 2},
    {"older card: quoted, backslashes doubled",
     "[General]\nlibrary=\"C:\\\\Chat, Inc\\\\wadapi.dll\"\n", "library", Kind::Text,
     "C:\\Chat, Inc\\wadapi.dll", 2},
    {"older card: a double quote", "[General]\nlibrary=/a\\\"b/wadapi.dll\n", "library", Kind::Text,
     "/a\"b/wadapi.dll", 2},
    {"older card: a blank at the end", "[General]\nlibrary=\"/x/w.dll \"\n", "library", Kind::Text,
     "/x/w.dll ", 2},
    {"older card: a true", "[General]\nbuiltInRoomTold=true\n", "builtInRoomTold", Kind::Text,
     "true", 2},
    // No text: another type's value, broken UTF-8, a NUL.
    {"older card: another type", "[General]\nlibrary=@Variant(\\0\\0\\0\\x7f)\n", "library",
     Kind::NotText, "", 2},
    {"older card: a leading @", "[General]\nlibrary=@@x\n", "library", Kind::NotText, "", 2},
    {"broken UTF-8", "[General]\nlibrary=/home/j\xF6rg\n", "library", Kind::NotText, "", 2},
    {"a NUL", std::string_view(kWithNul, sizeof kWithNul - 1), "library", Kind::NotText, "", 2},
};

INSTANTIATE_TEST_SUITE_P(SettingsFile, ValueRead, testing::ValuesIn(kReadRows));

// A line that is none of a heading, a key=value line, a comment or a blank line makes the whole
// file no settings file, and the fault names the line.
TEST(SettingsFile, NotASettingsFileNamesTheLine)
{
    const std::pair<std::string_view, std::size_t> cases[] = {
        {"[General\nlibrary=/x\n", 1},
        {"[General]\nlibrary=/x\nbuiltInRoomTold\n", 3},
        {"[]\n", 1},
        {"[General]\n=/x\n", 2},
        {"\x7F"
         "ELF\x02\x01\x01\n",
         1},
    };
    for (const auto& [content, line] : cases) {
        SCOPED_TRACE(std::string(content));
        std::variant<SettingsFile, SettingsFault> result = SettingsFile::parse(content);
        const auto* fault = std::get_if<SettingsFault>(&result);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, SettingsFault::Kind::NotSettings);
        EXPECT_EQ(fault->line, line);
        EXPECT_EQ(fault->reason, "line " + std::to_string(line) +
                                     " is no [group] heading, key=value line or comment");
    }
}

// Every value that a line can hold reads back as it was set; a plain one is written as it is,
// and only what would read otherwise goes in double quotes.
TEST(SettingsFile, ValuesWrittenReadBack)
{
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"/home/p/Chat, Inc/wadapi.dll", "library=/home/p/Chat, Inc/wadapi.dll"},
        {"C:\\Program Files\\Chat\\wadapi.dll", "library=C:\\Program Files\\Chat\\wadapi.dll"},
        {"\\\\server\\share\\wadapi.dll", "library=\\\\server\\share\\wadapi.dll"},
        {"C:\\temp\\new.dll", "library=C:\\temp\\new.dll"},
        {"/a;b=c/#d", "library=/a;b=c/#d"},
        {"/home/j\xC3\xB6rg/w.dll", "library=/home/j\xC3\xB6rg/w.dll"},
        {"", "library="},
        // These would read otherwise as they are.
        {"C:\\\\doubled\\\\", "library=\"C:\\\\\\\\doubled\\\\\\\\\""},
        {"/x/w.dll ", "library=\"/x/w.dll \""},
        {" /x", "library=\" /x\""},
        {"\"quoted\"", "library=\"\\\"quoted\\\"\""},
        {"@home", "library=\"@home\""},
        {"/a\\\"b", "library=\"/a\\\\\\\"b\""},
    };
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(std::string(text));
        SettingsFile file;
        ASSERT_TRUE(file.set("library", text));
        EXPECT_EQ(file.content(), "[General]\n" + std::string(line) + '\n');
        const SettingsValue back = parsed(file.content()).value("library");
        EXPECT_EQ(back.kind, SettingsValue::Kind::Text);
        EXPECT_EQ(back.text, text);
    }
    for (const std::string_view refused :
         {std::string_view("/a\nb"), std::string_view("/a\rb"), std::string_view("/j\xF6rg"),
          std::string_view("/a\0b", 4)}) {
        SCOPED_TRACE(std::string(refused));
        SettingsFile file = parsed("[General]\nlibrary=/x\n");
        EXPECT_FALSE(file.set("library", refused));
        EXPECT_EQ(file.content(), "[General]\nlibrary=/x\n");
    }
}

// Setting a value changes its own line, or adds one to the [General] group; every other line
// stays as it was, byte for byte.
TEST(SettingsFile, SetKeepsTheRest)
{
    const struct {
        const char* name;
        std::string_view before;
        std::string_view after;
    } cases[] = {
        {"its own line", "; mine\r\n[General]\r\nlibrary=/old\r\nwine=wine\r\n[Other]\r\nx=1",
         "; mine\r\n[General]\r\nlibrary=/new\r\nwine=wine\r\n[Other]\r\nx=1"},
        {"the group's end", "[General]\nwine=wine\n\n[Other]\nlibrary=/y\n",
         "[General]\nwine=wine\nlibrary=/new\n\n[Other]\nlibrary=/y\n"},
        {"a last line without its end", "[General]\nwine=wine",
         "[General]\nwine=wine\nlibrary=/new\n"},
        {"no group yet", "; mine\n[Other]\nx=1\n",
         "; mine\n[General]\nlibrary=/new\n[Other]\nx=1\n"},
        {"before any heading", "wine=wine\n[Other]\nx=1\n",
         "wine=wine\nlibrary=/new\n[Other]\nx=1\n"},
        {"a byte order mark", "\xEF\xBB\xBF[General]\n", "\xEF\xBB\xBF[General]\nlibrary=/new\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFile file = parsed(c.before);
        ASSERT_TRUE(file.set("library", "/new"));
        EXPECT_EQ(file.content(), c.after);
    }
}

// A folder of each test's own in the test's working folder, made anew.
class SettingsFileOnDisk : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::current_path() / "settingsfile" /
                   testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
    }

    fs::path m_folder;
};

// Where nothing is, the settings are empty; what stands at the file's name and cannot be read
// is a fault, never an empty file.
TEST_F(SettingsFileOnDisk, Read)
{
    EXPECT_TRUE(std::holds_alternative<SettingsFile>(SettingsFile::read(m_folder / "none.conf")));
    EXPECT_TRUE(std::holds_alternative<SettingsFile>(
        SettingsFile::read(m_folder / "no folder" / "none.conf")));

    const fs::path folder = m_folder / "folder.conf";
    fs::create_directory(folder);
    std::variant<SettingsFile, SettingsFault> result = SettingsFile::read(folder);
    const auto* fault = std::get_if<SettingsFault>(&result);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, SettingsFault::Kind::Unreadable);
    EXPECT_EQ(fault->reason, "it is a folder");

    const fs::path good = m_folder / "good.conf";
    writeBytes(good, "[General]\nlibrary=/home/p/Chat, Inc/wadapi.dll\n");
    result = SettingsFile::read(good);
    ASSERT_TRUE(std::holds_alternative<SettingsFile>(result));
    EXPECT_EQ(std::get<SettingsFile>(result).value("library").text, "/home/p/Chat, Inc/wadapi.dll");
    writeBytes(good, "[General\n");
    result = SettingsFile::read(good);
    ASSERT_TRUE(std::holds_alternative<SettingsFault>(result));
    EXPECT_EQ(std::get<SettingsFault>(result).kind, SettingsFault::Kind::NotSettings);
}

// A write replaces the file whole and leaves nothing beside it, and makes a missing folder.
TEST_F(SettingsFileOnDisk, Written)
{
    SettingsFile file = parsed("[General]\nwine=wine\n");
    ASSERT_TRUE(file.set("library", "C:\\Chat\\wadapi.dll"));
    const std::string expected = "[General]\nwine=wine\nlibrary=C:\\Chat\\wadapi.dll\n";

    const fs::path fresh = m_folder / "new folder" / "hgs-player.conf";
    std::optional<SettingsFault> fault = file.write(fresh);
    EXPECT_FALSE(fault) << fault->reason;
    EXPECT_EQ(fileBytes(fresh), expected);

    const fs::path kept = m_folder / "kept.conf";
    writeBytes(kept, "[General]\n");
    fault = file.write(kept);
    EXPECT_FALSE(fault) << fault->reason;
    EXPECT_EQ(fileBytes(kept), expected);

    EXPECT_EQ(strayFiles(m_folder, {"new folder", "kept.conf"}), std::vector<std::string>());
    EXPECT_EQ(strayFiles(m_folder / "new folder", {"hgs-player.conf"}), std::vector<std::string>());
}

// A write that fails says why and leaves what was there as it was, with nothing beside it.
TEST_F(SettingsFileOnDisk, FailedWriteLeavesTheFile)
{
    SettingsFile file = parsed("[General]\n");
    ASSERT_TRUE(file.set("library", "/x"));
    const fs::path folder = m_folder / "folder.conf";
    fs::create_directory(folder);
    writeBytes(folder / "inside", "mine");
    const std::optional<SettingsFault> fault = file.write(folder);
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->kind, SettingsFault::Kind::Unwritable);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(fileBytes(folder / "inside"), "mine");
    EXPECT_EQ(strayFiles(m_folder, {"folder.conf"}), std::vector<std::string>());
}

#ifndef _WIN32
unsigned modeOf(const fs::path& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}
#endif

// A file the user may not read, a pipe (never opened, so nothing waits), a link to nothing: each
// is a fault that says what it is.
TEST_F(SettingsFileOnDisk, UnreadableOnPosix)
{
#ifdef _WIN32
    GTEST_SKIP() << "pipes, permissions and links as POSIX has them";
#else
    const fs::path pipe = m_folder / "pipe.conf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const fs::path dangling = m_folder / "dangling.conf";
    fs::create_symlink(m_folder / "gone.conf", dangling);
    // A plain file that this user cannot read: one without read permission, or where the user
    // reads every file (root), a kernel setting that only takes writes.
    fs::path unreadable = m_folder / "unreadable.conf";
    writeBytes(unreadable, "[General]\n");
    fs::permissions(unreadable, fs::perms::none);
    if (::access(unreadable.c_str(), R_OK) == 0) {
        fs::remove(unreadable);
        fs::create_symlink("/proc/sys/vm/compact_memory", unreadable);
    }

    const std::pair<fs::path, std::string_view> cases[] = {
        {pipe, "it is no plain file"},
        {dangling, "it is a link to a file that does not exist"},
        {unreadable, "Permission denied"},
    };
    for (const auto& [path, reason] : cases) {
        SCOPED_TRACE(path.string());
        std::variant<SettingsFile, SettingsFault> result = SettingsFile::read(path);
        const auto* fault = std::get_if<SettingsFault>(&result);
        ASSERT_TRUE(fault);
        EXPECT_EQ(fault->kind, SettingsFault::Kind::Unreadable);
        EXPECT_EQ(fault->reason, reason);
    }
#endif
}

// A write keeps the mode the player gave the file, or the user's default for a new file, and
// writes through a link to the file that it names.
TEST_F(SettingsFileOnDisk, WrittenOnPosix)
{
#ifdef _WIN32
    GTEST_SKIP() << "permissions and links as POSIX has them";
#else
    SettingsFile file = parsed("[General]\nwine=wine\n");
    ASSERT_TRUE(file.set("library", "C:\\Chat\\wadapi.dll"));
    const std::string expected = "[General]\nwine=wine\nlibrary=C:\\Chat\\wadapi.dll\n";

    const fs::path fresh = m_folder / "new folder" / "hgs-player.conf";
    const mode_t mask = ::umask(027);
    const std::optional<SettingsFault> fault = file.write(fresh);
    ::umask(mask);
    EXPECT_FALSE(fault) << fault->reason;
    EXPECT_EQ(fileBytes(fresh), expected);
    EXPECT_EQ(modeOf(fresh), 0640u);

    const fs::path kept = m_folder / "kept.conf";
    writeBytes(kept, "[General]\n");
    fs::permissions(kept, fs::perms(0604));
    EXPECT_FALSE(file.write(kept));
    EXPECT_EQ(fileBytes(kept), expected);
    EXPECT_EQ(modeOf(kept), 0604u);

    const fs::path target = m_folder / "target.conf";
    writeBytes(target, "[General]\n");
    const fs::path link = m_folder / "link.conf";
    fs::create_symlink(target, link);
    EXPECT_FALSE(file.write(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fileBytes(target), expected);

    EXPECT_EQ(strayFiles(m_folder, {"new folder", "kept.conf", "target.conf", "link.conf"}),
              std::vector<std::string>());
    EXPECT_EQ(strayFiles(m_folder / "new folder", {"hgs-player.conf"}), std::vector<std::string>());
#endif
}

} // namespace
