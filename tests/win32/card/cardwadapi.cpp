// A chat library for the Windows card's tests, which run the card as its own process: every call
// goes as one line into the file that CARD_WADAPI_LOG names, written and closed at once so that a
// test reads it while the card runs and after it has gone. A line is the calling thread's id, the
// function's name, then each argument in order: a text as the hex of the bytes its count covers,
// with "!" behind when the byte after them is not the zero byte, "null" for a null address, a
// number in decimal. Every fetch delivers the bytes of the file that CARD_WADAPI_CHAT names as they
// stand then (the test rewrites it between clicks); CARD_WADAPI_BUSY attempts of each send report
// the status "6" before one reports "0"; CARD_WADAPI_FETCH_PUMP_MS keeps a fetch pumping the
// caller's messages that long before it delivers, as a DDE library waits for the chat client. A
// fetch's end is a line of its own, "DapiGetAllText done", so that a call made inside it shows.

#include "countedstring.h"
#include "hexbytes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>
#include <windows.h>

#define CARD_API extern "C" __declspec(dllexport)

namespace {

using StatusCallback = void(__stdcall*)(const char*);
using IgnoredCallback = void(__stdcall*)(const char*, std::int32_t, const char*);
using TextCallback = void(__stdcall*)(const char*);

StatusCallback g_status = nullptr;
TextCallback g_text = nullptr;
// Busy statuses still to report for the send under way; set anew when a send's text changes.
int g_busyLeft = -1;
std::string g_lastSend;

std::wstring environment(const wchar_t* name)
{
    std::wstring value(GetEnvironmentVariableW(name, nullptr, 0), L'\0');
    const DWORD length = GetEnvironmentVariableW(name, value.data(), DWORD(value.size()));
    value.resize(length < value.size() ? length : 0);
    return value;
}

int environmentNumber(const wchar_t* name)
{
    const std::wstring value = environment(name);
    int number = 0;
    for (const wchar_t digit : value) {
        if (digit < L'0' || digit > L'9' || number > 1'000'000)
            return 0;
        number = number * 10 + (digit - L'0');
    }
    return number;
}

std::string textField(const char* text)
{
    if (!text)
        return "null";
    const std::string_view bytes = hgs::wadapi::inboundText(text);
    std::string field = bytes.empty() ? std::string("-") : hgs::testing::hexOf(bytes);
    if (text[bytes.size()] != '\0')
        field += '!';
    return field;
}

void record(const std::string& call)
{
    const std::wstring path = environment(L"CARD_WADAPI_LOG");
    if (path.empty())
        return;
    const HANDLE file =
        CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    const std::string line = std::to_string(GetCurrentThreadId()) + ' ' + call + '\n';
    DWORD written = 0;
    WriteFile(file, line.data(), DWORD(line.size()), &written, nullptr);
    CloseHandle(file);
}

std::string chat()
{
    const std::wstring path = environment(L"CARD_WADAPI_CHAT");
    if (path.empty())
        return {};
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

// Lets the caller's window take its messages for a while, as a DDE conversation does.
void pumpMessages(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

} // namespace

CARD_API std::int32_t __stdcall InitDDE(const char* title, StatusCallback status,
                                        IgnoredCallback ignored, TextCallback text)
{
    record("InitDDE " + textField(title) + (status ? " status" : " null") +
           (ignored ? " ignored" : " null") + (text ? " text" : " null"));
    g_status = status;
    g_text = text;
    return 0;
}

CARD_API std::int32_t __stdcall DapiRegister(const char* title)
{
    record("DapiRegister " + textField(title));
    return 0;
}

CARD_API std::int32_t __stdcall DapiGetAllText(const char* title)
{
    record("DapiGetAllText " + textField(title));
    if (const int pump = environmentNumber(L"CARD_WADAPI_FETCH_PUMP_MS"))
        pumpMessages(DWORD(pump));
    if (g_text)
        g_text(hgs::wadapi::CountedString(chat()).text());
    record("DapiGetAllText done");
    return 0;
}

CARD_API std::int32_t __stdcall DapiCommunicate(const char* title, std::int32_t number,
                                                char* target, char* text)
{
    record("DapiCommunicate " + textField(title) + ' ' + std::to_string(number) + ' ' +
           textField(target) + ' ' + textField(text));
    const std::string send = std::string(hgs::wadapi::inboundText(target)) + '\t' +
                             std::string(hgs::wadapi::inboundText(text));
    if (send != g_lastSend || g_busyLeft < 0) {
        g_lastSend = send;
        g_busyLeft = environmentNumber(L"CARD_WADAPI_BUSY");
    }
    const bool busy = g_busyLeft > 0;
    if (busy)
        --g_busyLeft;
    else
        g_busyLeft = -1;
    if (g_status)
        g_status(hgs::wadapi::CountedString(busy ? "6" : "0").text());
    return 0;
}

CARD_API std::int32_t __stdcall DapiUnregister(const char* title)
{
    record("DapiUnregister " + textField(title));
    return 0;
}

CARD_API std::int32_t __stdcall KillDDE()
{
    record("KillDDE");
    g_status = nullptr;
    g_text = nullptr;
    return 0;
}
