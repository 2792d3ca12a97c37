// A chat library for the bridge benchmark: it reads the chat named by MEMORY_WADAPI_CHAT once when
// the link opens and delivers it from memory on every fetch, so that a fetch costs the same in
// any process and a measurement through the bridge shows the bridge alone. Built for the card's
// own system and as a 32-bit Windows DLL from this one source.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(_WIN32)
#define MEMORY_CALL __stdcall
#define MEMORY_API extern "C" __declspec(dllexport)
#else
#define MEMORY_CALL
#define MEMORY_API extern "C" __attribute__((visibility("default")))
#endif

namespace {

using StatusCallback = void(MEMORY_CALL*)(const char*);
using IgnoredCallback = void(MEMORY_CALL*)(const char*, std::int32_t, const char*);
using TextCallback = void(MEMORY_CALL*)(const char*);

TextCallback g_text = nullptr;
// The chat as a counted string, ready to hand over.
std::vector<char> g_chat;

void load(const char* path)
{
    std::ifstream file(path ? path : "", std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string chat = bytes.str();
    const auto count = std::int32_t(chat.size());
    g_chat.assign(sizeof count + chat.size() + 1, '\0');
    std::memcpy(g_chat.data(), &count, sizeof count);
    std::memcpy(g_chat.data() + sizeof count, chat.data(), chat.size());
}

} // namespace

MEMORY_API std::int32_t MEMORY_CALL InitDDE(const char*, StatusCallback, IgnoredCallback,
                                            TextCallback text)
{
    g_text = text;
    load(std::getenv("MEMORY_WADAPI_CHAT"));
    return 0;
}

MEMORY_API std::int32_t MEMORY_CALL DapiRegister(const char*)
{
    return 0;
}

MEMORY_API std::int32_t MEMORY_CALL DapiGetAllText(const char*)
{
    if (g_text)
        g_text(g_chat.data() + sizeof(std::int32_t));
    return 0;
}

MEMORY_API std::int32_t MEMORY_CALL DapiCommunicate(const char*, std::int32_t, char*, char*)
{
    return 0;
}

MEMORY_API std::int32_t MEMORY_CALL DapiUnregister(const char*)
{
    return 0;
}

MEMORY_API std::int32_t MEMORY_CALL KillDDE()
{
    g_text = nullptr;
    return 0;
}
