#include "wadapimodule.h"

#include "libraryfile.h"

#include <array>
#include <initializer_list>
#include <string>
#include <type_traits>

namespace hgs::bridge {
namespace {

// The forms under which a 32-bit compiler may export a __stdcall function taking `argumentBytes`.
FARPROC findFunction(HMODULE module, const char* name, int argumentBytes)
{
    const std::string plain(name);
    const std::string decorated = plain + "@" + std::to_string(argumentBytes);
    for (const std::string& each : {plain, decorated, "_" + decorated}) {
        if (FARPROC function = GetProcAddress(module, each.c_str()))
            return function;
    }
    return nullptr;
}

// The bytes of arguments that each of the six functions takes, in the order of their names.
constexpr std::array<int, wadapi::kFunctionNames.size()> kArgumentBytes = {16, 4, 4, 16, 4, 0};

} // namespace

WadapiModule::WadapiModule(const std::wstring& path)
    : WadapiModule(path.empty() ? std::wstring(L"wadapi") : path, 0)
{}

WadapiModule::WadapiModule(const std::wstring& name, DWORD searchFlags)
{
    m_module = LoadLibraryExW(name.c_str(), nullptr, searchFlags);
    if (!m_module) {
        m_loadError = GetLastError();
        m_description = whyNotLoaded(name, m_loadError);
        return;
    }
    std::wstring loaded(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(m_module, loaded.data(), DWORD(loaded.size()));
    loaded.resize(length);
    m_fileName = loaded.empty() ? name : loaded;
    m_description = utf8(m_fileName);

    wadapi::forEachFunction(m_functions, [&](auto& function, std::size_t index) {
        using Function = std::remove_reference_t<decltype(function)>;
        // Through void*: GetProcAddress's own type matches no function of the library.
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(
            findFunction(m_module, wadapi::kFunctionNames[index], kArgumentBytes[index])));
    });
    if (foundMask() == 0) {
        std::string names;
        for (const char* each : wadapi::kFunctionNames)
            names += (names.empty() ? "" : ", ") + std::string(each);
        m_description =
            "\"" + m_description + "\" has none of the chat library's functions (" + names + ")";
    }
}

WadapiModule::~WadapiModule()
{
    if (m_module)
        FreeLibrary(m_module);
}

std::int32_t WadapiModule::foundMask() const
{
    std::int32_t mask = 0;
    // The wire counts the functions in the library's order.
    wadapi::forEachFunction(m_functions, [&](const auto& function, std::size_t index) {
        if (function)
            mask |= wire::functionBit(wire::Function(index));
    });
    return mask;
}

} // namespace hgs::bridge
