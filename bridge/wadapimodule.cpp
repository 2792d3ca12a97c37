#include "wadapimodule.h"

#include "libraryfile.h"

#include <initializer_list>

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

} // namespace

WadapiModule::WadapiModule(const std::wstring& path)
{
    const std::wstring name = path.empty() ? std::wstring(L"wadapi") : path;
    m_module = LoadLibraryW(name.c_str());
    if (!m_module) {
        m_description = whyNotLoaded(name, GetLastError());
        return;
    }
    std::wstring loaded(MAX_PATH, L'\0');
    const DWORD length = GetModuleFileNameW(m_module, loaded.data(), DWORD(loaded.size()));
    loaded.resize(length);
    m_description = utf8(loaded.empty() ? name : loaded);

    const auto find = [&](auto& function, const char* functionName, int argumentBytes) {
        using Function = std::remove_reference_t<decltype(function)>;
        // Through void*: GetProcAddress's own type matches no function of the library.
        function = reinterpret_cast<Function>(
            reinterpret_cast<void*>(findFunction(m_module, functionName, argumentBytes)));
    };
    find(m_functions.initDde, "InitDDE", 16);
    find(m_functions.dapiRegister, "DapiRegister", 4);
    find(m_functions.dapiGetAllText, "DapiGetAllText", 4);
    find(m_functions.dapiCommunicate, "DapiCommunicate", 16);
    find(m_functions.dapiUnregister, "DapiUnregister", 4);
    find(m_functions.killDde, "KillDDE", 0);
    if (foundMask() == 0)
        m_description = "\"" + m_description +
                        "\" has none of the chat library's functions (InitDDE, DapiRegister, "
                        "DapiGetAllText, DapiCommunicate, DapiUnregister, KillDDE)";
}

WadapiModule::~WadapiModule()
{
    if (m_module)
        FreeLibrary(m_module);
}

std::int32_t WadapiModule::foundMask() const
{
    using wire::Function;
    std::int32_t mask = 0;
    const auto mark = [&](bool found, Function function) {
        if (found)
            mask |= wire::functionBit(function);
    };
    mark(m_functions.initDde, Function::InitDde);
    mark(m_functions.dapiRegister, Function::DapiRegister);
    mark(m_functions.dapiGetAllText, Function::DapiGetAllText);
    mark(m_functions.dapiCommunicate, Function::DapiCommunicate);
    mark(m_functions.dapiUnregister, Function::DapiUnregister);
    mark(m_functions.killDde, Function::KillDde);
    return mask;
}

} // namespace hgs::bridge
