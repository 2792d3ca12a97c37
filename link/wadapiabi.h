#pragma once
// The calling convention and function types of the chat client's library, as the card
// sees them. Every text crosses as a counted string: the address of its first byte, with a
// 32-bit byte count stored right before it and one zero byte after the last.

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

} // namespace hgs::wadapi
