// Looks at the installed card under Wine, as Windows itself sees it, for the installer's test
// (tests/win32/install/check_installer.sh):
//   installprobe shortcut LNK   prints the shortcut's target, working folder and icon, a line each
//   installprobe window SECONDS waits for the card's window and prints its title
//   installprobe update         clicks the card's Update button
//   installprobe close SECONDS  closes the card as its close box does and waits for the window to
//   go
// Lines go to standard output in UTF-8; the exit status is 0, or 1 with the reason on standard
// error.

#include <windows.h>

#include <shlobj.h>
#include <shobjidl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

// The card's window class and its Update button (win32/controlids.h).
constexpr wchar_t kCardClass[] = L"HGS_PlayerCard";
constexpr int kUpdateButton = 1012;

void printLine(const char* key, const std::wstring& value)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, value.c_str(), int(value.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string utf8(std::size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, value.c_str(), int(value.size()), utf8.data(), length, nullptr,
                        nullptr);
    std::printf("%s=%s\n", key, utf8.c_str());
}

int fail(const char* what)
{
    std::fprintf(stderr, "installprobe: %s\n", what);
    return 1;
}

int readShortcut(const wchar_t* path)
{
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return fail("COM did not start");
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return fail("no shell link object");
    IPersistFile* file = nullptr;
    if (FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(path, STGM_READ)))
        return fail("the shortcut cannot be read");
    wchar_t text[MAX_PATH * 2] = {};
    int icon = 0;
    if (FAILED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH)))
        return fail("the shortcut names no program");
    printLine("target", text);
    text[0] = L'\0';
    link->GetWorkingDirectory(text, MAX_PATH * 2);
    printLine("workdir", text);
    text[0] = L'\0';
    link->GetArguments(text, MAX_PATH * 2);
    printLine("arguments", text);
    text[0] = L'\0';
    link->GetIconLocation(text, MAX_PATH * 2, &icon);
    printLine("icon", std::wstring(text) + L"," + std::to_wstring(icon));
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}

HWND awaitCard(double seconds)
{
    const ULONGLONG end = GetTickCount64() + ULONGLONG(seconds * 1000);
    for (;;) {
        HWND card = FindWindowW(kCardClass, nullptr);
        if (card && IsWindowVisible(card))
            return card;
        if (GetTickCount64() >= end)
            return nullptr;
        Sleep(50);
    }
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    // Lines end in a line feed alone, as the shell script reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"shortcut" && argc == 3)
        return readShortcut(argv[2]);
    if (command == L"window" && argc == 3) {
        HWND card = awaitCard(std::wcstod(argv[2], nullptr));
        if (!card)
            return fail("the card's window did not show");
        wchar_t title[256] = {};
        GetWindowTextW(card, title, 256);
        printLine("title", title);
        return 0;
    }
    if (command == L"update" && argc == 2) {
        HWND card = awaitCard(0);
        HWND update = card ? GetDlgItem(card, kUpdateButton) : nullptr;
        if (!update)
            return fail("no Update button");
        // Posted, not sent: the card's command runs on its own thread's loop, not inside this.
        PostMessageW(update, BM_CLICK, 0, 0);
        return 0;
    }
    if (command == L"close" && argc == 3) {
        HWND card = awaitCard(0);
        if (!card)
            return fail("no card to close");
        PostMessageW(card, WM_CLOSE, 0, 0);
        const ULONGLONG end = GetTickCount64() + ULONGLONG(std::wcstod(argv[2], nullptr) * 1000);
        while (IsWindow(card)) {
            if (GetTickCount64() >= end)
                return fail("the card's window did not close");
            Sleep(50);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: installprobe shortcut LNK | window SECONDS | update | "
                         "close SECONDS\n");
    return 2;
}
