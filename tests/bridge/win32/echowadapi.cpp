// A chat library for the bridge's tests: it hands every text back through the callbacks, so that
// what crosses the wire can be compared byte for byte, and it can die, hang or call back later
// from the message loop when the fetch is asked to under those titles, or fault. A program that
// cannot choose the title (the card) has it hang in the call that ECHO_WADAPI_HANG names, or take
// ECHO_WADAPI_SLOW_MS milliseconds over the one that ECHO_WADAPI_SLOW names, and finds the name
// of each call but DapiCommunicate, as it begins, in the file that ECHO_WADAPI_LOG names; KillDDE
// reports ECHO_WADAPI_CLOSING_STATUS, when set, as a last status. A slow chat client is played by
// ECHOWADAPI_FETCH_DELAY_MS: every fetch waits that many milliseconds first.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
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

// The milliseconds that the environment variable `name` sets; 0 when it sets none or no number.
DWORD milliseconds(const char* name)
{
    char value[16] = {};
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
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

std::wstring environment(const wchar_t* name)
{
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

// Written and closed at once, so that the line is there whatever becomes of the process.
void logCall(const wchar_t* function)
{
    const std::wstring path = environment(L"ECHO_WADAPI_LOG");
    if (path.empty())
        return;
    const HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string line;
    for (const wchar_t* c = function; *c; ++c)
        line += char(*c);
    line += '\n';
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

void begin(const wchar_t* function)
{
    logCall(function);
    if (environment(L"ECHO_WADAPI_HANG") == function)
        Sleep(INFINITE);
    if (environment(L"ECHO_WADAPI_SLOW") == function)
        Sleep(milliseconds("ECHO_WADAPI_SLOW_MS"));
}

} // namespace

ECHO_API std::int32_t __stdcall InitDDE(const char*, StatusCallback status, IgnoredCallback ignored,
                                        TextCallback text)
{
    begin(L"InitDDE");
    g_status = status;
    g_ignored = ignored;
    g_text = text;
    return 0;
}

ECHO_API std::int32_t __stdcall DapiRegister(const char*)
{
    begin(L"DapiRegister");
    return 7;
}

ECHO_API std::int32_t __stdcall DapiGetAllText(const char* title)
{
    begin(L"DapiGetAllText");
    if (const DWORD delay = milliseconds("ECHOWADAPI_FETCH_DELAY_MS"))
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
    begin(L"DapiUnregister");
    return 0;
}

ECHO_API std::int32_t __stdcall KillDDE()
{
    begin(L"KillDDE");
    if (const std::wstring closing = environment(L"ECHO_WADAPI_CLOSING_STATUS");
        !closing.empty() && g_status)
        g_status(Counted(std::string(closing.begin(), closing.end())).text());
    g_status = nullptr;
    g_ignored = nullptr;
    g_text = nullptr;
    return 0;
}
