#include "wadapimodule.h"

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

std::string systemMessage(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message(text ? text : L"", length);
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    return "error " + std::to_string(error) + (message.empty() ? "" : ": " + utf8(message));
}

} // namespace

std::string utf8(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size, nullptr,
                        nullptr);
    return out;
}

WadapiModule::WadapiModule(const std::wstring& path)
{
    const std::wstring name = path.empty() ? std::wstring(L"wadapi") : path;
    m_module = LoadLibraryW(name.c_str());
    if (!m_module) {
        m_description =
            "cannot load \"" + utf8(name) + "\" (" + systemMessage(GetLastError()) + ")";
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
