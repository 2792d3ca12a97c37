/*
 * Plays the library at its C interface, with one global state that tests reach through
 * RecordingLibraryState(). InitDDE keeps the callbacks, fetches and sends report through them
 * before they return, and KillDDE clears them. Texts cross in both directions as pointers to the
 * first byte behind a 4-byte count, and a call's arguments are copied into the log before a
 * callback or hook runs.
 */
#include "recordingwadapi.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace hgs::testing {

namespace {

RecordingLibrary g_library;

std::string recordText(const char* text)
{
    // A null text is logged as an empty string; a counted text of length zero takes 5 bytes, so
    // the two can be told apart.
    if (!text)
        return {};
    std::int32_t count = 0;
    // The count lies in the 4 bytes before the pointer; memcpy reads it whatever its alignment.
    std::memcpy(&count, text - 4, 4);
    // A count of 2 keeps 7 bytes: 4 of count, 2 of text and the one behind, so that a test can
    // check the terminator.
    return std::string(text - 4, size_t(4 + count + 1));
}

// Records a call; with RECORDING_WADAPI_LOG set, also appends its function's name as a line to
// that file, for a test that watches a program from outside.
void record(RecordedCall call)
{
    if (const char* log = std::getenv("RECORDING_WADAPI_LOG")) {
        if (std::FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", call.function.c_str());
            std::fclose(file);
        }
    }
    g_library.calls.push_back(std::move(call));
}

// Counted strings handed to callbacks live here until the call that made them returns.
struct Outbound {
    explicit Outbound(const std::string& bytes) : storage(countedString(bytes)) {}
    const char* text() const { return storage.data() + 4; }
    std::string storage;
};

} // namespace

std::string countedString(const std::string& bytes)
{
    const auto count = std::int32_t(bytes.size());
    std::string storage(4, '\0');
    std::memcpy(storage.data(), &count, 4);
    // Appended by size, so zero bytes inside are kept; the count leaves out the closing zero.
    storage += bytes;
    storage.push_back('\0');
    return storage;
}

std::int32_t recordedCount(const std::string& recorded)
{
    std::int32_t count = 0;
    std::memcpy(&count, recorded.data(), 4);
    return count;
}

std::string recordedBytes(const std::string& recorded)
{
    // Skips the count and drops the byte behind: 7 recorded bytes with a count of 2 give 2.
    return recorded.substr(4, size_t(recordedCount(recorded)));
}

} // namespace hgs::testing

using hgs::testing::g_library;
using hgs::testing::record;
using hgs::testing::recordText;

extern "C" {

hgs::testing::RecordingLibrary* RecordingLibraryState()
{
    return &g_library;
}

std::int32_t WADAPI_CALL InitDDE(const char* title, hgs::wadapi::StatusCallback status,
                                 hgs::wadapi::IgnoredCallback ignored,
                                 hgs::wadapi::TextCallback text)
{
    record({"InitDDE",
            {recordText(title)},
            0,
            {reinterpret_cast<void*>(status), reinterpret_cast<void*>(ignored),
             reinterpret_cast<void*>(text)}});
    g_library.status = status;
    g_library.ignored = ignored;
    g_library.text = text;
    return 1;
}

std::int32_t WADAPI_CALL DapiRegister(const char* title)
{
    record({"DapiRegister", {recordText(title)}, 0, {}});
    return 1;
}

std::int32_t WADAPI_CALL DapiGetAllText(const char* title)
{
    record({"DapiGetAllText", {recordText(title)}, 0, {}});
    for (const auto& delivery : g_library.deliveries) {
        // Checked before each delivery, since a callback that calls KillDDE clears it midway.
        if (!g_library.text)
            break;
        if (delivery) {
            const hgs::testing::Outbound text(*delivery);
            g_library.text(text.text());
        } else {
            g_library.text(nullptr);
        }
    }
    if (g_library.ignored) {
        const hgs::testing::Outbound a("ignored");
        g_library.ignored(a.text(), 7, nullptr);
    }
    return 1;
}

#ifndef RECORDING_PARTIAL
std::int32_t WADAPI_CALL DapiCommunicate(const char* title, std::int32_t number, char* target,
                                         char* text)
{
    record(
        {"DapiCommunicate", {recordText(title), recordText(target), recordText(text)}, number, {}});
    // Runs after the recording, so the log keeps the bytes as the caller passed them.
    if (g_library.writeIntoCopies)
        g_library.writeIntoCopies(target, text);
    if (g_library.status && !g_library.statuses.empty()) {
        const hgs::testing::Outbound status(g_library.statuses.front());
        // Popped before the callback, so a DapiCommunicate made from inside it takes the next
        // status.
        g_library.statuses.pop_front();
        g_library.status(status.text());
    }
    return 1;
}

std::int32_t WADAPI_CALL KillDDE()
{
    record({"KillDDE", {}, 0, {}});
    g_library.status = nullptr;
    g_library.ignored = nullptr;
    g_library.text = nullptr;
    return 1;
}
#endif

std::int32_t WADAPI_CALL DapiUnregister(const char* title)
{
    record({"DapiUnregister", {recordText(title)}, 0, {}});
    return 1;
}
}
