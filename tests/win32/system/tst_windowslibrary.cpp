// Which chat library the Windows card loads into itself: "wadapi" from the program's folder or
// the system's, never from the current folder, where a planted library would run with the
// player's rights; the built-in room beside the program only where that search finds none; a
// named file exactly; and what each fault says. The test program lives in a folder of its own,
// beside which each case plants the libraries it needs (copies of the test libraries).

#include "windowsfolders.h"
#include "windowslibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

using hgs::WindowsLibraryChoice;

namespace {

std::u16string u16(const std::wstring& text)
{
    return std::u16string(text.begin(), text.end());
}

std::string narrow(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text)
        out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

std::wstring currentFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetCurrentDirectoryW(DWORD(folder.size()), folder.data()));
    return folder;
}

std::wstring systemFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetSystemDirectoryW(folder.data(), UINT(folder.size())));
    return folder;
}

bool samePath(const std::u16string& a, const std::wstring& b)
{
    return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(a.c_str()), int(a.size()),
                                b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The file of the module loaded as "wadapi.dll", or empty.
std::wstring loadedWadapi()
{
    const HMODULE module = GetModuleHandleW(L"wadapi.dll");
    if (!module)
        return {};
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(module, path.data(), DWORD(path.size())));
    return path;
}

struct RecordingEvents final : hgs::LibraryEvents {
    std::vector<std::string> texts;
    std::vector<std::u16string> faults;

    void statusReported(std::string_view) override {}
    void ignoredReported(std::string_view, std::int32_t, std::string_view) override {}
    void textDelivered(std::string_view text) override { texts.emplace_back(text); }
    void linkFailed(const hgs::LinkFault& fault) override { faults.push_back(fault.text()); }
};

// What the card's first calls give: the faults told at initDde, the texts a fetch delivers.
RecordingEvents openAndFetch(WindowsLibraryChoice& choice)
{
    RecordingEvents events;
    bool returned = false;
    choice.library().initDde("HGS_Player", events, [&] { returned = true; });
    EXPECT_TRUE(returned);
    choice.library().dapiRegister("HGS_Player", [] {});
    choice.library().dapiGetAllText("HGS_Player", [] {});
    return events;
}

// The folders a case plants into, emptied of what it planted before and after it.
class LibraryChoiceTest : public ::testing::Test {
protected:
    const std::wstring program = hgs::programFolder();
    const std::wstring files = program + L"\\..\\library-files";
    const std::wstring current = currentFolder();
    const std::wstring beside = program + L"\\wadapi.dll";
    const std::wstring roomFolder = program + L"\\room";
    const std::wstring room = roomFolder + L"\\wadapi.dll";
    const std::wstring planted = current + L"\\wadapi.dll";

    void SetUp() override
    {
        ASSERT_TRUE(GetFileAttributesW((files + L"\\echowadapi.dll").c_str()) !=
                    INVALID_FILE_ATTRIBUTES)
            << "the test libraries are not beside the test";
        clear();
    }
    void TearDown() override { clear(); }

    void copy(const std::wstring& library, const std::wstring& to)
    {
        ASSERT_TRUE(CopyFileW((files + L"\\" + library).c_str(), to.c_str(), FALSE))
            << GetLastError();
    }
    void plantRoom()
    {
        CreateDirectoryW(roomFolder.c_str(), nullptr);
        copy(L"room-wadapi.dll", room);
    }
    static void putFile(const std::wstring& path, const std::string& text)
    {
        std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
    }

private:
    void clear()
    {
        ASSERT_EQ(GetModuleHandleW(L"wadapi.dll"), nullptr) << "a library stayed loaded";
        for (const std::wstring& file : {beside, room, planted})
            DeleteFileW(file.c_str());
        RemoveDirectoryW(roomFolder.c_str());
    }
};

} // namespace

// The search by name: the program's folder and the system's only, then the built-in room. A
// wadapi.dll in the current folder (a download folder, say) is never loaded.
TEST_F(LibraryChoiceTest, SearchNeverTakesTheCurrentFolder)
{
    enum class Beside { Nothing, Library, EmptyFile };
    enum class Loaded { Nothing, Beside, Room };
    struct Case {
        const char* name;
        Beside beside;
        bool room;
        Loaded loaded;
        std::vector<std::u16string> lines;
    };
    const std::u16string noLink = u"; the card runs without a chat link";
    const std::vector<Case> cases = {
        {"only in the current folder: none",
         Beside::Nothing,
         false,
         Loaded::Nothing,
         {u"chat library \"wadapi\" not found (looked in " + u16(program) + u", " +
          u16(systemFolder()) + u", " + u16(roomFolder) + u")" + noLink}},
        {"the current folder's and the room: the room",
         Beside::Nothing,
         true,
         Loaded::Room,
         {u"no chat library \"wadapi\" in the program's folder or the system's; loaded the "
          u"built-in chat room " +
          u16(room)}},
        {"beside the program: that one, not the room", Beside::Library, true, Loaded::Beside, {}},
        {"beside the program but no library: none, and not the room",
         Beside::EmptyFile,
         true,
         Loaded::Nothing,
         {u"the system's loader found chat library \"wadapi\" but could not load it: \"" +
          u16(beside) +
          u"\" is an empty file, not a Windows library; the chat library must be a 32-bit "
          u"Windows DLL" +
          noLink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copy(L"echowadapi.dll", planted);
        if (c.beside == Beside::Library)
            copy(L"echowadapi.dll", beside);
        if (c.beside == Beside::EmptyFile)
            putFile(beside, "");
        if (c.room)
            plantRoom();
        {
            WindowsLibraryChoice choice(u"");
            const std::wstring loaded = loadedWadapi();
            switch (c.loaded) {
            case Loaded::Nothing:
                EXPECT_EQ(choice.fileName(), u"");
                EXPECT_TRUE(loaded.empty()) << narrow(u16(loaded));
                break;
            case Loaded::Beside:
                EXPECT_TRUE(samePath(choice.fileName(), beside)) << narrow(choice.fileName());
                EXPECT_TRUE(samePath(u16(loaded), beside));
                break;
            case Loaded::Room:
                EXPECT_TRUE(samePath(choice.fileName(), room)) << narrow(choice.fileName());
                EXPECT_TRUE(samePath(u16(loaded), room));
                break;
            }
            EXPECT_EQ(choice.playsInBuiltInRoom(), c.loaded == Loaded::Room);
            EXPECT_EQ(choice.lines(), c.lines);
            // The faults reach the card as the link's, when it opens.
            const RecordingEvents events = openAndFetch(choice);
            if (c.loaded == Loaded::Nothing) {
                EXPECT_EQ(events.faults, c.lines);
            } else {
                EXPECT_TRUE(events.faults.empty());
            }
            // The echo library hands the fetch's title back; the room its chat; none nothing.
            if (c.loaded == Loaded::Beside) {
                EXPECT_EQ(events.texts, std::vector<std::string>{"HGS_Player"});
            }
            if (c.loaded == Loaded::Room) {
                EXPECT_EQ(events.texts.size(), 1u);
            }
            if (c.loaded == Loaded::Nothing) {
                EXPECT_TRUE(events.texts.empty());
            }
        }
        TearDown();
    }
}

// --library names exactly one file, wherever it is; a file beside the program does not take its
// place, and the named file is never the built-in room.
TEST_F(LibraryChoiceTest, NamedLibrary)
{
    const std::wstring mine = current + L"\\mine";
    CreateDirectoryW(mine.c_str(), nullptr);
    copy(L"echowadapi.dll", mine + L"\\chat.dll");
    copy(L"decoratedwadapi.dll", mine + L"\\decorated.dll");
    copy(L"otherlibrary.dll", mine + L"\\other.dll");
    putFile(mine + L"\\text.dll", "not a library\n");
    copy(L"echowadapi.dll", beside);
    plantRoom();

    struct Case {
        const char* name;
        std::u16string library;
        // The file loaded, or none.
        std::wstring loaded;
        std::vector<std::u16string> lines;
    };
    const std::u16string noLink = u"; the card runs without a chat link";
    const std::vector<Case> cases = {
        {"by its path", u16(mine + L"\\chat.dll"), mine + L"\\chat.dll", {}},
        {"by a path from the current folder", u"mine\\chat.dll", mine + L"\\chat.dll", {}},
        {"the room's own file, named", u16(room), room, {}},
        {"with stdcall-decorated names",
         u16(mine + L"\\decorated.dll"),
         mine + L"\\decorated.dll",
         {}},
        {"missing: no other in its place",
         u"mine\\absent.dll",
         L"",
         {u"chat library mine\\absent.dll does not exist" + noLink}},
        {"no chat library",
         u16(mine + L"\\other.dll"),
         L"",
         {u"chat library: \"" + u16(mine) +
          u"\\other.dll\" has none of the chat library's functions (InitDDE, DapiRegister, "
          u"DapiGetAllText, DapiCommunicate, DapiUnregister, KillDDE)" +
          noLink}},
        {"no library at all",
         u16(mine + L"\\text.dll"),
         L"",
         {u"chat library: \"" + u16(mine) +
          u"\\text.dll\" is not a Windows library; the chat library must be a 32-bit Windows "
          u"DLL" +
          noLink}},
        {"a folder",
         u16(mine),
         L"",
         {u"chat library: \"" + u16(mine) + u"\" is a folder, not a library" + noLink}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowsLibraryChoice choice(c.library);
        if (c.loaded.empty()) {
            EXPECT_EQ(choice.fileName(), u"");
        } else {
            EXPECT_TRUE(samePath(choice.fileName(), c.loaded)) << narrow(choice.fileName());
        }
        EXPECT_FALSE(choice.playsInBuiltInRoom());
        EXPECT_EQ(choice.lines(), c.lines);
        const RecordingEvents events = openAndFetch(choice);
        EXPECT_EQ(events.faults, c.lines);
    }
    for (const wchar_t* file : {L"chat.dll", L"decorated.dll", L"other.dll", L"text.dll"})
        DeleteFileW((mine + L"\\" + file).c_str());
    RemoveDirectoryW(mine.c_str());
}

// The settings file's fault: no library is looked for, and the card hears why when it opens.
TEST_F(LibraryChoiceTest, NoLinkForAFaultFoundBefore)
{
    copy(L"echowadapi.dll", beside);
    WindowsLibraryChoice choice(WindowsLibraryChoice::NoLink{u"the settings file is broken"});
    const std::u16string line = u"the settings file is broken; the card runs without a chat link";
    EXPECT_EQ(choice.lines(), std::vector<std::u16string>{line});
    EXPECT_EQ(loadedWadapi(), L"");
    EXPECT_FALSE(choice.playsInBuiltInRoom());
    const RecordingEvents events = openAndFetch(choice);
    EXPECT_EQ(events.faults, std::vector<std::u16string>{line});
    EXPECT_TRUE(events.texts.empty());
}

TEST(WindowsFolders, SettingsInThePlayersRoamingApplicationData)
{
    const char* appData = std::getenv("APPDATA");
    ASSERT_NE(appData, nullptr);
    const std::string expected = std::string(appData) + "\\hgs-player\\hgs-player.ini";
    EXPECT_EQ(narrow(hgs::settingsFilePath()), expected);
}
