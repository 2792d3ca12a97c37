/*
 * Turns a failed load into one line of text by looking at the file from the outside in: its name,
 * its attributes, its first bytes, then the headers of a Windows image. The first check that
 * explains the refusal ends the search, so each later one may rely on those before it. Where the
 * file explains nothing, the loader's own error code is put into words, with the file's name
 * filled in. The file is only read, never loaded or changed.
 */
#include "libraryfile.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwctype>

namespace hgs::bridge {
namespace {

constexpr char kMustBeDll[] = "; the chat library must be a 32-bit Windows DLL";

// What the first bytes of a file, and the header that a Windows image's DOS header points to,
// make it.
enum class Kind { Empty, Elf, NotWindows, Windows };

// The machine and the library flag mean something only when the kind is Windows. A default Header
// says NotWindows, which is what the bare returns in readHeader rely on.
struct Header {
    Kind kind = Kind::NotWindows;
    std::uint16_t machine = 0;
    bool library = false;
};

// Owns the handle for the length of one check; copying is barred so that it is closed once.
// Sharing every kind of access lets the open succeed while others hold the file for writing or
// deletion.
class File {
public:
    explicit File(const std::wstring& name)
        : m_handle(CreateFileW(name.c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr))
    {}
    ~File()
    {
        if (isOpen())
            CloseHandle(m_handle);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

    // Up to `size` bytes from `offset`; how many came.
    std::size_t read(std::uint32_t offset, void* into, std::size_t size)
    {
        LARGE_INTEGER at{};
        // The 64-bit position keeps an offset of 2 GiB or more from turning negative.
        at.QuadPart = offset;
        DWORD got = 0;
        // A failed seek or read counts as 0 bytes, so callers need only compare the count with
        // what they asked for.
        if (!SetFilePointerEx(m_handle, at, nullptr, FILE_BEGIN) ||
            !ReadFile(m_handle, into, DWORD(size), &got, nullptr))
            return 0;
        return got;
    }

private:
    HANDLE m_handle;
};

std::uint16_t le16(const unsigned char* bytes)
{
    return std::uint16_t(bytes[0] | bytes[1] << 8);
}

std::uint32_t le32(const unsigned char* bytes)
{
    // The upper half is widened before the shift, which would otherwise be done in a signed int.
    // The bytes 80 00 00 00 (hex) give 128.
    return std::uint32_t(le16(bytes)) | std::uint32_t(le16(bytes + 2)) << 16;
}

Header readHeader(File& file)
{
    std::array<unsigned char, 64> dos{};
    const std::size_t got = file.read(0, dos.data(), dos.size());
    if (got == 0)
        return {Kind::Empty};
    // Tested before the length check below, since four bytes settle it. The literal is split
    // because E is a hex digit and would join the escape.
    if (got >= 4 && std::memcmp(dos.data(),
                                "\x7f"
                                "ELF",
                                4) == 0)
        return {Kind::Elf};
    // A DOS header whose last field points to "PE\0\0" and the image's file header behind it.
    if (got < dos.size() || dos[0] != 'M' || dos[1] != 'Z')
        return {};
    std::array<unsigned char, 24> pe{};
    if (file.read(le32(&dos[60]), pe.data(), pe.size()) < pe.size() ||
        std::memcmp(pe.data(), "PE\0\0", 4) != 0)
        return {};
    // Behind the 4-byte signature comes the 20-byte file header: the machine is its first field,
    // at 4, and the flags its last, at 22.
    return {Kind::Windows, le16(&pe[4]), (le16(&pe[22]) & IMAGE_FILE_DLL) != 0};
}

bool isPath(const std::wstring& name)
{
    // A colon alone is enough: "C:chat.dll" is a path, while "chat.dll" is a name to search for.
    return name.find_first_of(L"\\/:") != std::wstring::npos;
}

std::string quoted(const std::wstring& name)
{
    return "\"" + utf8(name) + "\"";
}

std::string cannotLoad(const std::wstring& name, DWORD error)
{
    return "cannot load " + quoted(name) + " (" + systemMessage(error, name) + ")";
}

// The inserts of a message that was fetched without them: %1 is the file, any other is dropped.
std::wstring fillInserts(const std::wstring& message, const std::wstring& name)
{
    std::wstring out;
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] != L'%' || i + 1 == message.size()) {
            out += message[i];
            continue;
        }
        const wchar_t next = message[i + 1];
        if (!std::iswdigit(next) || next == L'0') {
            // %% and the like stand for the character behind them.
            out += next;
            // Steps over the second character too, so that "%%1" comes out as the text "%1" and
            // not as the file's name.
            ++i;
            continue;
        }
        // All the digits are taken together, so that %10 is not read as %1 with a 0 behind it.
        std::size_t end = i + 1;
        while (end < message.size() && std::iswdigit(message[end]))
            ++end;
        const bool first = message.compare(i + 1, end - i - 1, L"1") == 0;
        // An insert may carry a printf form between two marks: %1!s!.
        if (end < message.size() && message[end] == L'!') {
            // For "%1!s!" at the start, end moves from 2 to 5, just past the second mark. With no
            // second mark, the rest of the message is dropped.
            const std::size_t close = message.find(L'!', end + 1);
            end = close == std::wstring::npos ? message.size() : close + 1;
        }
        if (first)
            out += name;
        // The loop's own step then lands on end, the first character not yet handled.
        i = end - 1;
    }
    return out;
}

} // namespace

std::string utf8(const std::wstring& text)
{
    // The conversion call treats a length of 0 as an error, so empty text never reaches it.
    if (text.empty())
        return {};
    // The first call only measures, the second fills. With an explicit length, no terminator is
    // counted or written. A failed measurement gives an empty string.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

std::string systemMessage(DWORD error, const std::wstring& name)
{
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the system makes the buffer and stores its address through the
    // third-last argument's pointer, hence the cast; LocalFree below releases it. No arguments are
    // passed for the inserts, so they must be ignored here and filled in afterwards. On failure
    // the text stays null and the length 0, which leaves just the error number.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message = fillInserts(std::wstring(text ? text : L"", length), name);
    LocalFree(text);
    // System messages end in a full stop and a line break, which would spoil the brackets that
    // callers put around them.
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return "error " + std::to_string(error) + (message.empty() ? "" : ": " + utf8(message));
}

std::string whyNotLoaded(const std::wstring& name, DWORD loadError)
{
    if (!isPath(name))
        return cannotLoad(name, loadError);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Kept at once, before another system call can replace it. It only tells a missing file
        // from the rest; other failures are reported with the loader's error.
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return quoted(name) + " does not exist";
        return cannotLoad(name, loadError);
    }
    // Asked before opening, because CreateFileW refuses a folder without a special flag and the
    // answer would then be a misleading "cannot read".
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return quoted(name) + " is a folder, not a library";
    File file(name);
    if (!file.isOpen())
        return "cannot read " + quoted(name) + " (" + systemMessage(GetLastError(), name) + ")";
    const Header header = readHeader(file);
    switch (header.kind) {
    case Kind::Empty:
        return quoted(name) + " is an empty file, not a Windows library" + kMustBeDll;
    case Kind::Elf:
        return quoted(name) + " is a Linux (ELF) file, not a Windows library" + kMustBeDll;
    case Kind::NotWindows:
        return quoted(name) + " is not a Windows library" + kMustBeDll;
    case Kind::Windows:
        break;
    }
    const std::string what = header.library ? " library" : " program";
    // The processor comes before the library flag, so a 64-bit program is reported as 64-bit
    // first.
    if (header.machine == IMAGE_FILE_MACHINE_AMD64)
        return quoted(name) + " is a 64-bit Windows" + what + "; the chat library must be 32-bit";
    if (header.machine != IMAGE_FILE_MACHINE_I386) {
        // Just enough room: "0x", four digits for a 16-bit value and the terminator make 7.
        char machine[8];
        std::snprintf(machine, sizeof machine, "0x%04x", unsigned(header.machine));
        return quoted(name) + " is a Windows" + what + " for another processor (machine " +
               machine + "); the chat library must be a 32-bit x86 one";
    }
    if (!header.library)
        return quoted(name) + " is a Windows program, not a library" + kMustBeDll;
    // A 32-bit library, then, which the loader refused for its own reasons.
    if (loadError == ERROR_MOD_NOT_FOUND)
        return "cannot load " + quoted(name) + ": a library that it needs is missing (" +
               systemMessage(loadError, name) + ")";
    return cannotLoad(name, loadError);
}

} // namespace hgs::bridge
