#pragma once
// The calling convention and function types of the chat client's library, as the card and the
// bridge see them. Every text crosses as a counted string: the address of its first byte, with a
// 32-bit byte count stored right before it and one zero byte after the last.

#include <array>
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define WADAPI_CALL __stdcall
#else
#define WADAPI_CALL
#endif

namespace hgs::wadapi {

using StatusCallback = void(WADAPI_CALL*)(const char* status);
using IgnoredCallback = void(WADAPI_CALL*)(const char* text, std::int32_t number,
                                           const char* other);
using TextCallback = void(WADAPI_CALL*)(const char* text);

using InitDDEFn = std::int32_t(WADAPI_CALL*)(const char* title, StatusCallback status,
                                             IgnoredCallback ignored, TextCallback text);
using DapiRegisterFn = std::int32_t(WADAPI_CALL*)(const char* title);
using DapiGetAllTextFn = std::int32_t(WADAPI_CALL*)(const char* title);
using DapiCommunicateFn = std::int32_t(WADAPI_CALL*)(const char* title, std::int32_t number,
                                                     char* target, char* text);
using DapiUnregisterFn = std::int32_t(WADAPI_CALL*)(const char* title);
using KillDDEFn = std::int32_t(WADAPI_CALL*)();

// The library's six functions; a null entry is one that the library does not have.
struct Functions {
    InitDDEFn initDde = nullptr;
    DapiRegisterFn dapiRegister = nullptr;
    DapiGetAllTextFn dapiGetAllText = nullptr;
    DapiCommunicateFn dapiCommunicate = nullptr;
    DapiUnregisterFn dapiUnregister = nullptr;
    KillDDEFn killDde = nullptr;
};

// The six functions' names in the library, in the order of Functions' members.
inline constexpr std::array<const char*, 6> kFunctionNames = {
    "InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate", "DapiUnregister", "KillDDE"};

// Calls `each(function, index)` for each of the six, `index` into kFunctionNames; `functions` is
// a Functions, const or not.
template <class AnyFunctions, class Each> void forEachFunction(AnyFunctions& functions, Each&& each)
{
    each(functions.initDde, std::size_t(0));
    each(functions.dapiRegister, std::size_t(1));
    each(functions.dapiGetAllText, std::size_t(2));
    each(functions.dapiCommunicate, std::size_t(3));
    each(functions.dapiUnregister, std::size_t(4));
    each(functions.killDde, std::size_t(5));
}

} // namespace hgs::wadapi
