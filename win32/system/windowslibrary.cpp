#include "windowslibrary.h"

#include "inprocesslibrary.h"
#include "libraryfile.h"
#include "wadapimodule.h"
#include "windowsfolders.h"
#include "windowstext.h"

#include <initializer_list>
#include <windows.h>

namespace hgs {

namespace {

using win32::fromUtf8;
using win32::toU16;
using win32::toWide;

constexpr wchar_t kFileName[] = L"wadapi.dll";
// The system's search in its safe form: the program's folder, then the system's; never the
// current folder or PATH.
constexpr DWORD kSearch = LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32;
// A file named by its path; what it needs from its own folder, the program's and the system's.
constexpr DWORD kNamedFile = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;

bool exists(const std::wstring& path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring systemFolder()
{
    std::wstring folder(MAX_PATH, L'\0');
    const UINT length = GetSystemDirectoryW(folder.data(), UINT(folder.size()));
    folder.resize(length < folder.size() ? length : 0);
    return folder;
}

// Loads with no box from the system for a file that is no library: the card says why itself.
std::unique_ptr<bridge::WadapiModule> load(const std::wstring& name, DWORD searchFlags)
{
    DWORD before = 0;
    const bool quiet = SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &before);
    auto module = std::make_unique<bridge::WadapiModule>(name, searchFlags);
    if (quiet)
        SetThreadErrorMode(before, nullptr);
    return module;
}

} // namespace

WindowsLibraryChoice::WindowsLibraryChoice(std::u16string library)
{
    if (library.empty())
        searchWadapi();
    else
        loadNamed(library);
    makeLibrary();
}

WindowsLibraryChoice::WindowsLibraryChoice(const NoLink& noLink)
{
    this->noLink(noLink.why);
    makeLibrary();
}

WindowsLibraryChoice::~WindowsLibraryChoice() = default;

std::u16string WindowsLibraryChoice::fileName() const
{
    return m_module ? toU16(m_module->fileName()) : std::u16string();
}

void WindowsLibraryChoice::searchWadapi()
{
    auto searched = load(kFileName, kSearch);
    if (searched->isLoaded()) {
        take(std::move(searched));
        return;
    }
    const std::wstring program = programFolder();
    const std::wstring system = systemFolder();
    for (const std::wstring& folder : {program, system}) {
        const std::wstring path = folder + L"\\" + kFileName;
        // A folder the system did not name is no folder here (an empty one would be the root).
        if (!folder.empty() && exists(path)) {
            // The player meant this library; another one would only pass for the real chat.
            noLink(u"the system's loader found chat library \"wadapi\" but could not load it: " +
                   fromUtf8(bridge::whyNotLoaded(path, searched->loadError())));
            return;
        }
    }
    const std::wstring roomFolder = program + L"\\room";
    const std::wstring room = roomFolder + L"\\" + kFileName;
    if (program.empty() || !exists(room)) {
        noLink(u"chat library \"wadapi\" not found (looked in " +
               toU16(program + L", " + system + L", " + roomFolder) + u")");
        return;
    }
    auto own = load(room, kNamedFile);
    if (!own->isLoaded()) {
        noLink(u"chat library: " + fromUtf8(own->description()));
        return;
    }
    const std::u16string loaded = toU16(own->fileName());
    const std::size_t firstLine = m_lines.size();
    take(std::move(own));
    if (!m_module)
        return;
    m_builtInRoom = true;
    // Said every time, so that a player who meant to reach the real chat knows at once.
    m_lines.insert(m_lines.begin() + std::ptrdiff_t(firstLine),
                   u"no chat library \"wadapi\" in the program's folder or the system's; "
                   u"loaded the built-in chat room " +
                       loaded);
}

void WindowsLibraryChoice::loadNamed(const std::u16string& library)
{
    // Exactly that file: a name without a folder is one in the current folder, which the player
    // chose by naming it.
    const std::wstring path = fullPath(toWide(library));
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
            // The player named this library: another one would only pass for the real chat.
            noLink(u"chat library " + library + u" does not exist");
            return;
        }
    }
    auto named = load(path, kNamedFile);
    if (!named->isLoaded()) {
        noLink(u"chat library: " + fromUtf8(named->description()));
        return;
    }
    take(std::move(named));
}

void WindowsLibraryChoice::take(std::unique_ptr<bridge::WadapiModule> module)
{
    if (module->foundMask() == 0) {
        // Nothing to call: as with a library that is not there.
        noLink(u"chat library: " + fromUtf8(module->description()));
        return;
    }
    std::vector<std::u16string> missing;
    wadapi::forEachFunction(module->functions(), [&](const auto& function, std::size_t index) {
        if (!function) {
            const std::string_view name = wadapi::kFunctionNames[index];
            missing.emplace_back(name.begin(), name.end());
        }
    });
    if (!missing.empty())
        fault(lacksFunctionsLine(toU16(module->fileName()), missing));
    m_functions = module->functions();
    m_module = std::move(module);
}

void WindowsLibraryChoice::fault(std::u16string line)
{
    m_lines.push_back(line);
    m_faults.push_back({std::move(line)});
}

void WindowsLibraryChoice::noLink(std::u16string_view why)
{
    fault(withoutLinkLine(why));
}

void WindowsLibraryChoice::makeLibrary()
{
    m_library = std::make_unique<InProcessLibrary>(m_functions, m_faults);
}

} // namespace hgs
