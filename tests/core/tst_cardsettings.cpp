// What the card means by its settings: an option given wins over the file, --remember keeps a
// path so that it is found again from any folder, and a file that cannot be used is said in one
// line and never written.

#include "cardrig.h"
#include "cardsettings.h"
#include "cardtexts.h"
#include "startnotice.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace hgs;
namespace fs = std::filesystem;

namespace {

std::string fileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, std::string_view content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::u16string nameOf(const fs::path& path)
{
    return path.u16string();
}

// A folder of each test's own in the test's working folder, made anew, and the settings file's
// name in it.
class CardSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = fs::current_path() / "cardsettings" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder);
        m_file = m_folder / "hgs-player.conf";
    }

    fs::path m_folder;
    fs::path m_file;
};

// A file that cannot be used says why in one line, naming the file; the card then gets only the
// options given, and neither --remember nor the built-in room's notice writes the file.
TEST_F(CardSettingsTest, UnusableFileIsSaidAndKept)
{
    const std::u16string name = nameOf(m_file);
    const struct {
        const char* name;
        std::string_view content;
        std::u16string fault;
    } cases[] = {
        {"no closing bracket", "[General\nlibrary=/x/wadapi.dll\n",
         u" is not a settings file the card can read: line 1 is no [group] heading, key=value "
         u"line or comment; mend it or remove it"},
        {"a library that is no text", "[General]\nwine=wine\nlibrary=@Variant(\\0)\n",
         u" is not a settings file the card can read: library, on line 3, is no text; mend it or "
         u"remove it"},
        {"a prefix that is no text", "[General]\nwinePrefix=/home/j\xF6rg\n",
         u" is not a settings file the card can read: winePrefix, on line 2, is no text; mend it "
         u"or remove it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(m_file, c.content);
        CardSettings settings(name);
        EXPECT_EQ(settings.fault(), u"the settings file " + name + c.fault);
        const LinkSettings given{u"/y/wadapi.dll", {}, {}};
        EXPECT_EQ(settings.linkSettings(given), given);
        EXPECT_FALSE(settings.builtInRoomTold());
        EXPECT_EQ(settings.remember(given), settings.fault());
        EXPECT_EQ(settings.setBuiltInRoomTold(), std::nullopt);
        EXPECT_EQ(fileBytes(m_file), c.content);
    }

    fs::remove(m_file);
    fs::create_directory(m_file);
    const CardSettings folder(name);
    EXPECT_EQ(folder.fault(), u"the settings file " + name +
                                  u" cannot be read: it is a folder; mend it or remove it");
}

// Where no file is yet, nothing is set and nothing is wrong.
TEST_F(CardSettingsTest, NoFileYet)
{
    const CardSettings settings(nameOf(m_file));
    EXPECT_EQ(settings.fault(), std::nullopt);
    EXPECT_EQ(settings.linkSettings({}), LinkSettings());
    EXPECT_FALSE(settings.builtInRoomTold());
    EXPECT_FALSE(fs::exists(m_file));
}

// An option given wins; what is not given comes from the file.
TEST_F(CardSettingsTest, OptionGivenWins)
{
    writeBytes(m_file, "[General]\nlibrary=C:\\Chat, Inc\\wadapi.dll\nwine=/opt/wine/bin/wine\n"
                       "winePrefix=/home/pat/.wine\n[Other]\nlibrary=/other\n");
    const CardSettings settings(nameOf(m_file));
    EXPECT_EQ(settings.fault(), std::nullopt);
    EXPECT_EQ(settings.linkSettings({}), (LinkSettings{u"C:\\Chat, Inc\\wadapi.dll",
                                                       u"/opt/wine/bin/wine", u"/home/pat/.wine"}));
    EXPECT_EQ(settings.linkSettings({u"/x/libwadapi.so", {}, u"/p"}),
              (LinkSettings{u"/x/libwadapi.so", u"/opt/wine/bin/wine", u"/p"}));
}

// --remember keeps a path that names a file here as an absolute one, anything else as given,
// commas and backslashes as typed, and leaves the rest of the file as it was.
TEST_F(CardSettingsTest, RememberKeepsWhatWasGiven)
{
    writeBytes(m_folder / "wadapi.dll", "MZ");
    writeBytes(m_file, "; the player's own\n[General]\nbuiltInRoomTold=true\nwine=wine\n");
    const fs::path before = fs::current_path();
    fs::current_path(m_folder);
    std::optional<std::u16string> fault =
        CardSettings(nameOf(m_file))
            .remember({u"wadapi.dll", {}, u"C:\\Program Files\\Chat, Inc\\prefix"});
    fs::current_path(before);
    EXPECT_EQ(fault, std::nullopt);

    const CardSettings again(nameOf(m_file));
    EXPECT_EQ(again.linkSettings({}), (LinkSettings{nameOf(m_folder / "wadapi.dll"), u"wine",
                                                    u"C:\\Program Files\\Chat, Inc\\prefix"}));
    EXPECT_TRUE(again.builtInRoomTold());
    EXPECT_EQ(fileBytes(m_file), "; the player's own\n[General]\nbuiltInRoomTold=true\nwine=wine\n"
                                 "library=" +
                                     (m_folder / "wadapi.dll").string() +
                                     "\nwinePrefix=C:\\Program Files\\Chat, Inc\\prefix\n");
}

// A path that no line can hold is refused with the file as it was; a file that cannot be
// written says so.
TEST_F(CardSettingsTest, RememberRefused)
{
    writeBytes(m_file, "[General]\n");
    CardSettings settings(nameOf(m_file));
    EXPECT_EQ(settings.remember({u"/a\nb", {}, {}}),
              u"the settings file " + nameOf(m_file) +
                  u" cannot keep library \"/a\nb\": a line break cannot be written in it");
    EXPECT_EQ(fileBytes(m_file), "[General]\n");

    writeBytes(m_folder / "a file", "");
    const std::u16string inFile = nameOf(m_folder / "a file" / "hgs-player.conf");
    const std::optional<std::u16string> fault = CardSettings(inFile).remember({u"/x", {}, {}});
    ASSERT_TRUE(fault);
    EXPECT_EQ(fault->rfind(u"the settings file " + inFile + u" cannot be written: ", 0), 0u);
}

// The built-in room's notice is told once: only "true" says it was, and the card writes that.
TEST_F(CardSettingsTest, BuiltInRoomTold)
{
    for (const std::string_view content : {"[General]\nbuiltInRoomTold=false\n",
                                           "[General]\nbuiltInRoomTold=maybe\n", "[General]\n"}) {
        SCOPED_TRACE(std::string(content));
        writeBytes(m_file, content);
        CardSettings settings(nameOf(m_file));
        EXPECT_FALSE(settings.builtInRoomTold());
        EXPECT_EQ(settings.setBuiltInRoomTold(), std::nullopt);
        EXPECT_TRUE(settings.builtInRoomTold());
        EXPECT_TRUE(CardSettings(nameOf(m_file)).builtInRoomTold());
    }
    fs::remove(m_file);
    EXPECT_EQ(CardSettings(nameOf(m_file)).setBuiltInRoomTold(), std::nullopt);
    EXPECT_EQ(fileBytes(m_file), "[General]\nbuiltInRoomTold=true\n");
}

} // namespace

// The built-in room's notice at the start: told once for each player, and recorded only once the
// player has closed it; an end that withdraws it records nothing, and a file that cannot be used
// is not written.
TEST_F(CardSettingsTest, BuiltInRoomNoticeAtTheStart)
{
    const struct {
        const char* name;
        bool playsInBuiltInRoom;
        std::string_view content; // empty: no file
        bool playerCloses;        // else the card ends with the notice open
        bool told;
        bool recorded;
    } cases[] = {
        {"real library", false, "", true, false, false},
        {"first start in the room", true, "", true, true, true},
        {"told before", true, "[General]\nbuiltInRoomTold=true\n", true, false, true},
        {"told, not closed", true, "", false, true, false},
        {"unusable file", true, "[General\n", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_file);
        if (!c.content.empty())
            writeBytes(m_file, c.content);
        CardSettings settings(nameOf(m_file));
        hgs::testing::CardRig rig;
        rig.screen.closesMessages = false;
        std::vector<std::u16string> problems;
        tellAtStart(rig.card, settings, c.playsInBuiltInRoom,
                    [&](std::u16string_view problem) { problems.emplace_back(problem); });
        rig.settle();
        const std::vector<std::u16string> expected =
            c.told ? std::vector<std::u16string>{std::u16string(texts::kBuiltInRoomNotice)}
                   : std::vector<std::u16string>{};
        EXPECT_EQ(rig.screen.messages, expected);
        if (c.told && c.playerCloses)
            rig.card.messageClosed();
        else if (c.told)
            rig.card.end();
        EXPECT_EQ(CardSettings(nameOf(m_file)).builtInRoomTold(), c.recorded);
        // A file that cannot be used was told at the start already, and is left as it is.
        EXPECT_TRUE(problems.empty());
    }
}

// A path beyond ASCII (two-byte, three-byte and four-byte UTF-8, so a surrogate pair in the
// card's wide text) is written as UTF-8 and reads back as given; a file's UTF-8 reads as text.
TEST_F(CardSettingsTest, PathsBeyondAsciiRoundTrip)
{
    const std::u16string path = u"C:\\Spieler J\u00F6rg\\\u20AC\\\U0001F437\\wadapi.dll";
    EXPECT_EQ(CardSettings(nameOf(m_file)).remember({path, {}, {}}), std::nullopt);
    EXPECT_EQ(
        fileBytes(m_file),
        "[General]\nlibrary=C:\\Spieler J\xC3\xB6rg\\\xE2\x82\xAC\\\xF0\x9F\x90\xB7\\wadapi.dll\n");
    EXPECT_EQ(CardSettings(nameOf(m_file)).linkSettings({}).library, path);
}
