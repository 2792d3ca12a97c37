#include "windowsscratchfile.h"

#include "windowsfolders.h"
#include "windowstext.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>
#include <windows.h>

namespace hgs {

namespace {

using win32::errorText;
using win32::toU16;

constexpr char kLineEnd[] = "\r\n";
constexpr std::u16string_view kDevice = u"the name is a device's, not a file's";
// The system's calls count in DWORD; a longer text goes in parts.
constexpr std::size_t kLongestPart = 1u << 30;

std::u16string failureText(std::u16string_view action, const std::wstring& path,
                           std::u16string_view reason)
{
    std::u16string text = u"Could not ";
    text += action;
    text += u" the scratch file \"";
    text += toU16(path);
    text += u"\": ";
    text += reason;
    return text;
}

// A handle closed when it goes out of scope.
class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { close(); }

    HANDLE get() const { return m_handle; }
    HANDLE release() { return std::exchange(m_handle, INVALID_HANDLE_VALUE); }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // The error of the close, or 0.
    DWORD close()
    {
        if (!isOpen())
            return 0;
        const bool closed = CloseHandle(std::exchange(m_handle, INVALID_HANDLE_VALUE));
        return closed ? 0 : GetLastError();
    }

private:
    HANDLE m_handle;
};

bool isAbsent(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// The system's own path of what `handle` is, without a closing backslash; empty where it gives
// none.
std::wstring finalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), DWORD(path.size()),
                                                       FILE_NAME_NORMALIZED);
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(length);
    }
    if (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

// Whether `entry`, opened at `path` without following a reparse point, is the entry at that name
// itself and not what a link there points to. Wine shows a link of the Unix file system to a file
// as a plain file and opens, and deletes, what it points to whatever it is asked: that link lies
// elsewhere than its name says. Where the system cannot say, the entry is taken as itself.
bool isEntryItself(HANDLE entry, const std::wstring& path)
{
    const std::wstring full = fullPath(path);
    const std::size_t slash = full.find_last_of(L"\\/");
    if (slash == std::wstring::npos)
        return true;
    std::wstring parent = full.substr(0, slash);
    if (parent.empty() || parent.back() == L':')
        parent += L'\\';
    Handle folder(CreateFileW(parent.c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    const std::wstring entryPath = finalPath(entry);
    const std::wstring folderPath = folder.isOpen() ? finalPath(folder.get()) : std::wstring();
    if (entryPath.empty() || folderPath.empty())
        return true;
    const std::wstring expected = folderPath + L"\\" + full.substr(slash + 1);
    return CompareStringOrdinal(entryPath.c_str(), int(entryPath.size()), expected.c_str(),
                                int(expected.size()), TRUE) == CSTR_EQUAL;
}

// Deletes the file that `file` is, by its handle: never what the name has come to be meanwhile.
bool removeThrough(HANDLE file)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// Clears the name for a file of the card's own: a folder is refused; anything else is removed
// without being followed (removing a link or a junction leaves what it points to as it is).
bool clearName(const std::wstring& path, std::u16string& failure)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (isAbsent(error))
            return true;
        failure = failureText(u"create", path, errorText(error));
        return false;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        failure = failureText(u"create", path, u"a folder of that name is in the way");
        return false;
    }
    Handle entry(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING,
                             FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!entry.isOpen()) {
        const DWORD error = GetLastError();
        if (isAbsent(error))
            return true;
        failure = failureText(u"create", path, errorText(error));
        return false;
    }
    if (GetFileType(entry.get()) != FILE_TYPE_DISK) {
        failure = failureText(u"create", path, kDevice);
        return false;
    }
    if (!isEntryItself(entry.get(), path)) {
        // Removing it here would remove what it points to: it stays, and so does that.
        failure = failureText(u"create", path, u"a link of that name is in the way");
        return false;
    }
    // A read-only file is removed as on a system where the folder decides.
    if (attributes & FILE_ATTRIBUTE_READONLY) {
        FILE_BASIC_INFO basic{};
        basic.FileAttributes = (attributes & ~DWORD(FILE_ATTRIBUTE_READONLY)) |
                               (attributes == FILE_ATTRIBUTE_READONLY ? FILE_ATTRIBUTE_NORMAL : 0);
        SetFileInformationByHandle(entry.get(), FileBasicInfo, &basic, sizeof basic);
    }
    if (!removeThrough(entry.get())) {
        failure = failureText(u"create", path, errorText(GetLastError()));
        return false;
    }
    return true;
}

// A security descriptor that lets the player alone at the file (and the system's own rights of
// an owner), or none where the player's account cannot be read: the file then has the folder's
// rights, as private as that folder allows.
class PlayerOnly {
public:
    PlayerOnly()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        m_user.resize(size);
        const bool read =
            size > 0 && GetTokenInformation(token, TokenUser, m_user.data(), size, &size);
        CloseHandle(token);
        if (!read)
            return;
        PSID player = reinterpret_cast<TOKEN_USER*>(m_user.data())->User.Sid;
        m_acl.resize(sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(player));
        auto* acl = reinterpret_cast<ACL*>(m_acl.data());
        m_ready = InitializeAcl(acl, DWORD(m_acl.size()), ACL_REVISION) &&
                  AddAccessAllowedAce(acl, ACL_REVISION, FILE_ALL_ACCESS, player) &&
                  InitializeSecurityDescriptor(&m_descriptor, SECURITY_DESCRIPTOR_REVISION) &&
                  SetSecurityDescriptorDacl(&m_descriptor, TRUE, acl, FALSE) &&
                  // Not the folder's inherited rights beside it.
                  SetSecurityDescriptorControl(&m_descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
        m_attributes.nLength = sizeof m_attributes;
        m_attributes.lpSecurityDescriptor = &m_descriptor;
        m_attributes.bInheritHandle = FALSE;
    }
    PlayerOnly(const PlayerOnly&) = delete;
    PlayerOnly& operator=(const PlayerOnly&) = delete;

    SECURITY_ATTRIBUTES* attributes() { return m_ready ? &m_attributes : nullptr; }

private:
    std::vector<unsigned char> m_user;
    std::vector<unsigned char> m_acl;
    SECURITY_DESCRIPTOR m_descriptor{};
    SECURITY_ATTRIBUTES m_attributes{};
    bool m_ready = false;
};

// Writes all of `bytes`; gives 0 or the error that stopped the write.
DWORD writeAll(HANDLE file, std::string_view bytes)
{
    while (!bytes.empty()) {
        DWORD written = 0;
        const DWORD length = DWORD(std::min(bytes.size(), kLongestPart));
        if (!WriteFile(file, bytes.data(), length, &written, nullptr))
            return GetLastError();
        // A short write is followed by one that reports why (a full disk).
        bytes.remove_prefix(written);
    }
    return 0;
}

// Creates the file anew, with `playerOnly`'s rights, and writes `parts` into it; gives its handle,
// open for reading back (and for its own delete), or none with the file gone again and `failure`
// saying why.
HANDLE createAndWrite(const std::wstring& path, PlayerOnly& playerOnly,
                      std::initializer_list<std::string_view> parts, std::u16string& failure)
{
    if (!clearName(path, failure))
        return INVALID_HANDLE_VALUE;
    // CREATE_NEW: a name that something took again since it was cleared is not written
    // through; and a link that stands there is never followed.
    Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                            FILE_SHARE_READ | FILE_SHARE_DELETE, playerOnly.attributes(),
                            CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT,
                            nullptr));
    if (!file.isOpen()) {
        failure = failureText(u"create", path, errorText(GetLastError()));
        return INVALID_HANDLE_VALUE;
    }
    // A name such as NUL or COM1 opens a device whatever folder it is in: nothing is written
    // there, and it is not the card's to remove.
    if (GetFileType(file.get()) != FILE_TYPE_DISK) {
        failure = failureText(u"create", path, kDevice);
        return INVALID_HANDLE_VALUE;
    }
    for (const std::string_view part : parts) {
        if (const DWORD error = writeAll(file.get(), part); error != 0) {
            removeThrough(file.get());
            failure = failureText(u"write", path, errorText(error));
            return INVALID_HANDLE_VALUE;
        }
    }
    return file.release();
}

} // namespace

WindowsScratchFile::~WindowsScratchFile()
{
    Handle(HANDLE(m_written)).close();
}

bool WindowsScratchFile::write(std::string_view text, std::u16string& failure)
{
    Handle(HANDLE(std::exchange(m_written, nullptr))).close();
    // The player's rights, read once for both files of the write.
    PlayerOnly playerOnly;
    {
        Handle marker(createAndWrite(m_path, playerOnly, {"xxx", kLineEnd}, failure));
        if (!marker.isOpen())
            return false;
        if (!removeThrough(marker.get())) {
            failure = failureText(u"delete", m_path, errorText(GetLastError()));
            return false;
        }
        if (const DWORD error = marker.close(); error != 0) {
            failure = failureText(u"write", m_path, errorText(error));
            return false;
        }
    }
    Handle written(createAndWrite(m_path, playerOnly, {text, kLineEnd}, failure));
    if (!written.isOpen())
        return false;
    // Kept for reading back, without the right to delete it, which would keep anyone else (the
    // player looking at it, say) from opening it meanwhile.
    const HANDLE reading = ReOpenFile(written.get(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      FILE_FLAG_OPEN_REPARSE_POINT);
    if (reading == INVALID_HANDLE_VALUE) {
        m_written = written.release();
        return true;
    }
    written.close();
    m_written = reading;
    return true;
}

bool WindowsScratchFile::readBack(std::string& into, std::u16string& failure)
{
    Handle file(HANDLE(std::exchange(m_written, nullptr)));
    if (!file.isOpen()) {
        failure = failureText(u"read", m_path, u"nothing was written");
        return false;
    }
    LARGE_INTEGER size{};
    const LARGE_INTEGER start{};
    if (!GetFileSizeEx(file.get(), &size) ||
        !SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) {
        failure = failureText(u"read", m_path, errorText(GetLastError()));
        return false;
    }
    // Into the buffer of the last scan, to the end of the file, however long it has become. What
    // the buffer held is not needed any more: a buffer too small goes before a larger one comes,
    // so that the two are never held at once and the old bytes are not copied over. One byte
    // more than the file holds, so the read that finds its end needs no room of its own.
    const std::size_t wanted = std::size_t(size.QuadPart) + 1;
    if (into.capacity() < wanted)
        std::string().swap(into);
    into.resize(wanted);
    std::size_t length = 0;
    for (;;) {
        if (length == into.size())
            into.resize(length + 4096);
        DWORD got = 0;
        const DWORD room = DWORD(std::min(into.size() - length, kLongestPart));
        if (!ReadFile(file.get(), into.data() + length, room, &got, nullptr)) {
            into.resize(length);
            failure = failureText(u"read", m_path, errorText(GetLastError()));
            return false;
        }
        if (got == 0)
            break;
        length += got;
    }
    into.resize(length);
    if (const DWORD error = file.close(); error != 0) {
        failure = failureText(u"write", m_path, errorText(error));
        return false;
    }
    return true;
}

} // namespace hgs
