#pragma once
// The chat library loaded into the bridge (or into the Windows card): its six functions found by
// their plain names or, where a library exports them stdcall-decorated, by the decorated ones.

#include "wadapiabi.h"
#include "wireformat.h"

#include <string>
#include <windows.h>

namespace hgs::bridge {

class WadapiModule {
public:
    // Loads "wadapi" through the system's search, or exactly `path` when it is not empty.
    explicit WadapiModule(const std::wstring& path);
    // Loads `name` with LoadLibraryExW and `searchFlags` (0 is LoadLibraryW's search).
    WadapiModule(const std::wstring& name, DWORD searchFlags);
    ~WadapiModule();
    WadapiModule(const WadapiModule&) = delete;
    WadapiModule& operator=(const WadapiModule&) = delete;

    bool isLoaded() const { return m_module != nullptr; }
    // The loader's error when nothing was loaded, else 0.
    DWORD loadError() const { return m_loadError; }
    // The file loaded, as the loader names it; empty when nothing was loaded.
    const std::wstring& fileName() const { return m_fileName; }
    const wadapi::Functions& functions() const { return m_functions; }
    // Bits of wire::Function for the functions found.
    std::int32_t foundMask() const;
    // The file loaded, or why nothing was or nothing can be called, in UTF-8.
    const std::string& description() const { return m_description; }

private:
    HMODULE m_module = nullptr;
    DWORD m_loadError = 0;
    std::wstring m_fileName;
    wadapi::Functions m_functions;
    std::string m_description;
};

} // namespace hgs::bridge
