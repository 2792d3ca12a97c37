#pragma once
// A scripted chat library at the byte level: it records every call with its counted strings
// as they lie in memory and calls back nested inside the calls. Built into a test directly and
// as a shared library that the loader finds by name.

#include "wadapiabi.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace hgs::testing {

struct RecordedCall {
    std::string function;
    // Each text argument as it lay in memory: the 4 count bytes, the counted bytes, and the byte
    // behind them.
    std::vector<std::string> texts;
    std::int32_t number = 0;
    // InitDDE's callbacks, in order.
    std::vector<void*> callbacks;
};

struct RecordingLibrary {
    std::vector<RecordedCall> calls;
    // Reported through the status callback by the coming DapiCommunicate attempts, one each.
    std::deque<std::string> statuses;
    // Delivered through the text callback by each fetch; nullopt delivers a null address.
    std::vector<std::optional<std::string>> deliveries;
    // Runs inside DapiCommunicate on the library's copies of target and text.
    std::function<void(char* target, char* text)> writeIntoCopies;

    wadapi::StatusCallback status = nullptr;
    wadapi::IgnoredCallback ignored = nullptr;
    wadapi::TextCallback text = nullptr;
};

// The counted string of `bytes` as a library builds it: count, bytes, zero byte.
std::string countedString(const std::string& bytes);
// What a recorded text says its count is, and the bytes it counts.
std::int32_t recordedCount(const std::string& recorded);
std::string recordedBytes(const std::string& recorded);

} // namespace hgs::testing

extern "C" {
hgs::testing::RecordingLibrary* RecordingLibraryState();
std::int32_t WADAPI_CALL InitDDE(const char* title, hgs::wadapi::StatusCallback status,
                                 hgs::wadapi::IgnoredCallback ignored,
                                 hgs::wadapi::TextCallback text);
std::int32_t WADAPI_CALL DapiRegister(const char* title);
std::int32_t WADAPI_CALL DapiGetAllText(const char* title);
#ifndef RECORDING_PARTIAL
std::int32_t WADAPI_CALL DapiCommunicate(const char* title, std::int32_t number, char* target,
                                         char* text);
std::int32_t WADAPI_CALL KillDDE();
#endif
std::int32_t WADAPI_CALL DapiUnregister(const char* title);
}
