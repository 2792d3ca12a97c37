/*
 * Asks Windows anew at each call for two locations, answering an empty string when it gives none.
 */
#include "windowsfolders.h"

#include "windowstext.h"

#include <shlobj.h>
#include <windows.h>

namespace hgs {

std::wstring programFolder()
{
    // The path may be longer than MAX_PATH: the buffer grows until the whole path fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        // A cut-off path returns the whole buffer size, so only a smaller length is complete: 300
        // characters fail at 260 and fit at 520.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::u16string settingsFilePath()
{
    wchar_t* folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
    std::wstring path = SUCCEEDED(result) && folder ? folder : L"";
    // Freed after a failure too, as the shell call requires; path already holds its own copy.
    CoTaskMemFree(folder);
    if (path.empty())
        return {};
    return win32::toU16(path + L"\\hgs-player\\hgs-player.ini");
}

} // namespace hgs
