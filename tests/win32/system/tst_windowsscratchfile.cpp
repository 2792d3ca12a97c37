// The scratch file on Windows: its round trip, a file of the card's own every time, what stands
// at its name (a file, a folder, a link of the Unix file system under Wine, a device), its rights,
// and a write that fails on a full disk.

#include "windowsscratchfile.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>

using hgs::WindowsScratchFile;

namespace {

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string contents(const std::wstring& path)
{
    std::ifstream file(std::filesystem::path(path), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void putFile(const std::wstring& path, const std::string& text)
{
    std::ofstream(std::filesystem::path(path), std::ios::binary) << text;
}

// A folder of the test's own in the current folder, made anew for each case.
class ScratchFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = info->name();
        m_folder = L"case-" + std::wstring(name.begin(), name.end());
        removeAll(m_folder);
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr));
    }
    std::wstring at(const std::wstring& name) const { return m_folder + L"\\" + name; }

private:
    static void removeAll(const std::wstring& folder)
    {
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::wstring path = folder + L"\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    removeAll(path);
                else
                    DeleteFileW(path.c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(folder.c_str());
    }

    std::wstring m_folder;
};

std::string narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end());
}

} // namespace

TEST_F(ScratchFileTest, RoundTrip)
{
    WindowsScratchFile scratch(at(L"temp.tmp"));
    std::u16string failure;
    std::string back = "what the last scan read";
    ASSERT_TRUE(scratch.write("chat\r\nline two\n\xFF", failure)) << narrow(failure);
    EXPECT_EQ(contents(at(L"temp.tmp")), "chat\r\nline two\n\xFF\r\n");
    ASSERT_TRUE(scratch.readBack(back, failure)) << narrow(failure);
    EXPECT_EQ(back, "chat\r\nline two\n\xFF\r\n");

    // A shorter chat leaves nothing of the longer one behind it, and is read back whole.
    ASSERT_TRUE(scratch.write("hi", failure)) << narrow(failure);
    ASSERT_TRUE(scratch.readBack(back, failure)) << narrow(failure);
    EXPECT_EQ(back, "hi\r\n");
    EXPECT_EQ(contents(at(L"temp.tmp")), "hi\r\n");

    EXPECT_FALSE(scratch.readBack(back, failure));
    const std::wstring path = at(L"temp.tmp");
    EXPECT_EQ(failure, u"Could not read the scratch file \"" +
                           std::u16string(path.begin(), path.end()) + u"\": nothing was written");
}

// The file is the card's own, made anew: what another put at its name (a plain file, one made
// read-only) goes, and the card's text is all the file holds.
TEST_F(ScratchFileTest, FileAtTheNameIsReplaced)
{
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "plain");
        const std::wstring path = at(L"temp.tmp");
        putFile(path, "someone else's, and longer than the chat");
        if (readOnly) {
            ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
        }
        WindowsScratchFile scratch(path);
        std::u16string failure;
        ASSERT_TRUE(scratch.write("chat", failure)) << narrow(failure);
        std::string back;
        ASSERT_TRUE(scratch.readBack(back, failure)) << narrow(failure);
        EXPECT_EQ(back, "chat\r\n");
        EXPECT_EQ(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
}

TEST_F(ScratchFileTest, FolderAtTheNameIsRefused)
{
    const std::wstring path = at(L"temp.tmp");
    ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr));
    putFile(path + L"\\kept.txt", "the player's");
    WindowsScratchFile scratch(path);
    std::u16string failure;
    EXPECT_FALSE(scratch.write("chat", failure));
    EXPECT_EQ(failure, u"Could not create the scratch file \"" +
                           std::u16string(path.begin(), path.end()) +
                           u"\": a folder of that name is in the way");
    EXPECT_EQ(contents(path + L"\\kept.txt"), "the player's");
}

// A name that is a device's in every folder: nothing is written there, and it is refused.
TEST_F(ScratchFileTest, DeviceIsNoScratchFile)
{
    WindowsScratchFile scratch(L"NUL");
    std::u16string failure;
    EXPECT_FALSE(scratch.write("chat", failure));
    EXPECT_EQ(failure, u"Could not create the scratch file \"NUL\": the name is a device's, not a "
                       u"file's");
}

// The player alone may read and write the file: no entry of its rights lets everyone in, where
// a file made with the folder's rights has one (Wine shows a file's Unix rights as its entries).
TEST_F(ScratchFileTest, FileIsThePlayersAlone)
{
    const auto grantsEveryone = [](const std::wstring& path) {
        PACL acl = nullptr;
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        EXPECT_EQ(GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                        nullptr, nullptr, &acl, nullptr, &descriptor),
                  DWORD(ERROR_SUCCESS));
        SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
        PSID everyone = nullptr;
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        // No list at all would let everyone in too.
        bool grants = acl == nullptr;
        for (DWORD i = 0; acl && i < acl->AceCount; ++i) {
            void* ace = nullptr;
            if (GetAce(acl, i, &ace) &&
                static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE &&
                EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, everyone))
                grants = true;
        }
        FreeSid(everyone);
        LocalFree(descriptor);
        return grants;
    };
    const std::wstring path = at(L"temp.tmp");
    WindowsScratchFile scratch(path);
    std::u16string failure;
    ASSERT_TRUE(scratch.write("chat", failure)) << narrow(failure);
    EXPECT_FALSE(grantsEveryone(path));

    const std::wstring plain = at(L"plain.txt");
    putFile(plain, "made with the folder's rights");
    if (!grantsEveryone(plain))
        GTEST_SKIP() << "a plain file here lets not everyone in either: nothing to compare with";
}

// Links that the Unix file system keeps in the folder (made by the test's fixture): Wine shows a
// link to a file as a plain file and one to a folder as a reparse point, and whatever it is asked
// it deletes what a link points to, not the link. So the card cannot remove such a link without
// harming the player's file: it refuses the name, and the file and the link stay as they were.
TEST(ScratchFileLinks, WineLinkIsNeverFollowed)
{
    const std::wstring folder = L"links";
    if (!exists(folder + L"\\victim.txt"))
        GTEST_SKIP() << "no links made (the fixture win32_system_scratch_links makes them)";
    struct Case {
        const wchar_t* name;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {L"link-to-file", "a link of that name is in the way"},
        {L"link-to-folder", "a link of that name is in the way"},
        {L"dangling", nullptr},
    };
    for (const Case& c : cases) {
        const std::wstring path = folder + L"\\" + c.name;
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        WindowsScratchFile scratch(path);
        std::u16string failure;
        EXPECT_FALSE(scratch.write("chat", failure));
        const std::u16string start = u"Could not create the scratch file \"" +
                                     std::u16string(path.begin(), path.end()) + u"\": ";
        EXPECT_EQ(failure.substr(0, start.size()), start) << narrow(failure);
        if (c.reason) {
            EXPECT_EQ(narrow(failure.substr(start.size())), c.reason);
        }
    }
    EXPECT_EQ(contents(folder + L"\\victim.txt"), "the player's own file\n");
    EXPECT_EQ(contents(folder + L"\\link-to-file"), "the player's own file\n");
    EXPECT_EQ(contents(folder + L"\\victim-folder\\inside.txt"), "the player's own folder\n");
    EXPECT_EQ(contents(folder + L"\\link-to-folder\\inside.txt"), "the player's own folder\n");
    EXPECT_FALSE(exists(folder + L"\\nowhere")) << "a write went through the dangling link";
}

// A write that the disk cannot take (CTest limits the size of the files that the test may write,
// HGS_FILE_SIZE_LIMIT KiB) is named, and leaves no part of the file behind.
TEST_F(ScratchFileTest, FullDiskFailsTheWriteAndLeavesNoFile)
{
    const char* limit = std::getenv("HGS_FILE_SIZE_LIMIT");
    if (!limit)
        GTEST_SKIP() << "no limit on the file size (CTest's win32_tst_windowsscratchfile_full)";
    const std::wstring path = at(L"temp.tmp");
    const std::string chat(std::size_t(std::atoi(limit)) * 1024 + 65536, 'x');
    WindowsScratchFile scratch(path);
    std::u16string failure;
    EXPECT_FALSE(scratch.write(chat, failure));
    const std::u16string start =
        u"Could not write the scratch file \"" + std::u16string(path.begin(), path.end()) + u"\": ";
    EXPECT_EQ(failure.substr(0, start.size()), start) << narrow(failure);
    EXPECT_GT(failure.size(), start.size());
    EXPECT_FALSE(exists(path));
    std::string back;
    EXPECT_FALSE(scratch.readBack(back, failure));
}
