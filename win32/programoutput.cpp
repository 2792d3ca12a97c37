#include "programoutput.h"

#include "gdiobjects.h"
#include "messagebox.h"
#include "windowstext.h"

#include <string>
#include <windows.h>

namespace hgs::win32 {

namespace {

DWORD standardHandle(Stream stream)
{
    return stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

bool leadsSomewhere(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

bool writeConsole(HANDLE console, std::u16string_view text)
{
    const std::wstring line = toWide(text);
    DWORD written = 0;
    return WriteConsoleW(console, line.data(), static_cast<DWORD>(line.size()), &written,
                         nullptr) != 0;
}

// A file or a pipe takes the text as UTF-8.
bool writeFile(HANDLE file, std::u16string_view text)
{
    const std::wstring line = toWide(text);
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), static_cast<int>(line.size()), bytes.data(), size,
                        nullptr, nullptr);
    DWORD written = 0;
    return WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

bool write(HANDLE handle, std::u16string_view text)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) ? writeConsole(handle, text) : writeFile(handle, text);
}

} // namespace

bool writeToConsole(Stream stream, std::u16string_view text)
{
    // Given by whoever started the card: a redirection, or a console it shares.
    if (const HANDLE given = GetStdHandle(standardHandle(stream)); leadsSomewhere(given))
        return write(given, text);
    // Started from a command prompt, a GUI program is given no handles: the prompt's console
    // takes the lines.
    static const bool attached = AttachConsole(ATTACH_PARENT_PROCESS) != 0;
    if (!attached)
        return false;
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return false;
    const bool written = writeConsole(console, text);
    CloseHandle(console);
    return written;
}

void tellPlayer(Stream stream, std::u16string_view text, bool inColumns)
{
    if (writeToConsole(stream, text))
        return;
    // No card is made yet, so the box's loop is the program's only one.
    std::u16string shown(text);
    while (!shown.empty() && shown.back() == u'\n')
        shown.pop_back();
    bool closed = false;
    CardMessageBox box(
        nullptr, shown, [&closed] { closed = true; },
        inColumns ? CardMessageBox::Letters::FixedPitch : CardMessageBox::Letters::Proportional);
    box.open();
    MSG message{};
    while (!closed && GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (box.handle() != nullptr && IsDialogMessageW(box.handle(), &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace hgs::win32
