#pragma once
// The functions that this library exports, with C linkage, as the card calls them by name.
// Every text is a counted string: the address of its first byte, with a 32-bit byte count in the
// four bytes right before it and a zero byte after the last. Texts are Windows-1252.

#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define WADAPI_CALL __stdcall
#else
#define WADAPI_CALL
#endif

#if defined(_WIN32)
#define WADAPI_EXPORT __declspec(dllexport)
#else
#define WADAPI_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

typedef void(WADAPI_CALL* WadapiStatusCallback)(const char* status);
typedef void(WADAPI_CALL* WadapiIgnoredCallback)(const char* text, std::int32_t number,
                                                 const char* other);
typedef void(WADAPI_CALL* WadapiTextCallback)(const char* text);

// Opens the link; from now on statuses and chat text arrive through the callbacks, always nested
// inside a call of this library. Returns 0, or 1 when the link is already open.
WADAPI_EXPORT std::int32_t WADAPI_CALL InitDDE(const char* title, WadapiStatusCallback status,
                                               WadapiIgnoredCallback ignored,
                                               WadapiTextCallback text);
// Registers an application title; fetches and sends are taken only under a registered title.
WADAPI_EXPORT std::int32_t WADAPI_CALL DapiRegister(const char* title);
// Delivers the whole chat text through the text callback before it returns.
WADAPI_EXPORT std::int32_t WADAPI_CALL DapiGetAllText(const char* title);
// One attempt to convey `text` to the avatar `target`; its status arrives through the status
// callback before the call returns. `number` is accepted and not used.
WADAPI_EXPORT std::int32_t WADAPI_CALL DapiCommunicate(const char* title, std::int32_t number,
                                                       char* target, char* text);
WADAPI_EXPORT std::int32_t WADAPI_CALL DapiUnregister(const char* title);
// Closes the link; no callback comes after it returns.
WADAPI_EXPORT std::int32_t WADAPI_CALL KillDDE(void);
}
