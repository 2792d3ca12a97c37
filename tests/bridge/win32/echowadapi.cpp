// A chat library for the bridge's tests: it hands every text back through the callbacks, so that
// what crosses the wire can be compared byte for byte, and it can die, hang or call back later
// from the message loop when the fetch is asked to under those titles, or fault. A slow chat
// client is played by ECHOWADAPI_FETCH_DELAY_MS: every fetch waits that many milliseconds first.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>
#include <windows.h>

#define ECHO_API extern "C" __declspec(dllexport)

namespace {

using StatusCallback = void(__stdcall*)(const char*);
using IgnoredCallback = void(__stdcall*)(const char*, std::int32_t, const char*);
using TextCallback = void(__stdcall*)(const char*);

StatusCallback g_status = nullptr;
IgnoredCallback g_ignored = nullptr;
TextCallback g_text = nullptr;

class Counted {
public:
    explicit Counted(std::string_view bytes) : m_storage(4 + bytes.size() + 1)
    {
        const auto count = std::int32_t(bytes.size());
        std::memcpy(m_storage.data(), &count, 4);
        std::memcpy(m_storage.data() + 4, bytes.data(), bytes.size());
    }
    const char* text() const { return m_storage.data() + 4; }

private:
    std::vector<char> m_storage;
};

std::string_view read(const char* text)
{
    if (!text)
        return {};
    std::int32_t count = 0;
    std::memcpy(&count, text - 4, 4);
    return count <= 0 ? std::string_view() : std::string_view(text, std::size_t(count));
}

void deliver(std::string_view text)
{
    if (g_text)
        g_text(Counted(text).text());
}

// The fetch's delay as the environment sets it; 0 when it sets none or no number.
DWORD fetchDelay()
{
    char value[16] = {};
    const DWORD length = GetEnvironmentVariableA("ECHOWADAPI_FETCH_DELAY_MS", value, sizeof value);
    if (length == 0 || length >= sizeof value)
        return 0;
    DWORD delay = 0;
    for (const char* digit = value; *digit; ++digit) {
        if (*digit < '0' || *digit > '9' || delay > 100'000'000)
            return 0;
        delay = delay * 10 + DWORD(*digit - '0');
    }
    return delay;
}

void CALLBACK deliverLater(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    deliver("from the message loop");
}

} // namespace

ECHO_API std::int32_t __stdcall InitDDE(const char*, StatusCallback status, IgnoredCallback ignored,
                                        TextCallback text)
{
    g_status = status;
    g_ignored = ignored;
    g_text = text;
    return 0;
}

ECHO_API std::int32_t __stdcall DapiRegister(const char*)
{
    return 7;
}

ECHO_API std::int32_t __stdcall DapiGetAllText(const char* title)
{
    if (const DWORD delay = fetchDelay())
        Sleep(delay);
    const std::string_view name = read(title);
    if (name == "die") {
        deliver("last words");
        ExitProcess(3);
    }
    if (name == "crash") {
        deliver("last words");
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (name == "hang")
        Sleep(INFINITE);
    if (name == "later") {
        SetTimer(nullptr, 0, 50, deliverLater);
        return 0;
    }
    deliver(name);
    return 0;
}

// Reports the text as the status, the target and text as ignored, the text as a delivery (twice
// for the number 3), then turns the target's copy round in place.
ECHO_API std::int32_t __stdcall DapiCommunicate(const char*, std::int32_t number, char* target,
                                                char* text)
{
    const std::string_view message = read(text);
    if (g_status)
        g_status(Counted(message).text());
    if (g_ignored)
        g_ignored(Counted(read(target)).text(), number, Counted(message).text());
    deliver(message);
    if (number == 3)
        deliver(message);
    if (target) {
        std::int32_t count = 0;
        std::memcpy(&count, target - 4, 4);
        if (count > 0)
            std::reverse(target, target + count);
    }
    return number + 1;
}

ECHO_API std::int32_t __stdcall DapiUnregister(const char*)
{
    return 0;
}

ECHO_API std::int32_t __stdcall KillDDE()
{
    g_status = nullptr;
    g_ignored = nullptr;
    g_text = nullptr;
    return 0;
}
