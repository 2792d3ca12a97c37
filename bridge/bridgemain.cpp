// hgs-wadapi-bridge: loads the chat library into a 32-bit Windows process and relays its six
// functions and three callbacks to the card over standard input and output (wireformat.h).

#include "countedstring.h"
#include "stdiowire.h"
#include "textarea.h"
#include "wadapimodule.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <string>

namespace {

using hgs::wadapi::CountedString;
using hgs::wadapi::inboundText;
using hgs::wire::Frame;
using hgs::wire::Kind;

constexpr char kName[] = "hgs-wadapi-bridge";
// How long the bridge may take to close the link and end once the card has gone.
constexpr std::chrono::seconds kEndGrace{1};

// The library calls back with its own values alone; the one output of this process, and the
// text area shared with the card, are the only places those calls can reach.
hgs::bridge::FrameOutput* g_output = nullptr;
hgs::bridge::TextArea* g_area = nullptr;
// The thread that runs the requests, and whether one runs now: only then may a text go through
// the area, since the card reads the area's texts before it sends its next request.
DWORD g_requestThread = 0;
bool g_inRequest = false;

// Only a text past the wire's bound is worth a line: once the card is gone, no one is left to
// hear of a callback that cannot reach it, and the line would only reach the player's terminal.
void sayNotPassedOn(Kind kind)
{
    if (!g_output->cardGone())
        std::fprintf(stderr,
                     "%s: a callback of kind %u could not be passed on (a text past %u bytes)\n",
                     kName, unsigned(kind), unsigned(hgs::wire::kMaxTextBytes));
}

void sendOrSay(const Frame& frame)
{
    if (g_output && !g_output->send(frame))
        sayNotPassedOn(frame.kind);
}

void sendTextOrSay(Kind kind, const char* text)
{
    if (g_output && !g_output->sendText(kind, inboundText(text)))
        sayNotPassedOn(kind);
}

void WADAPI_CALL onStatus(const char* status)
{
    sendTextOrSay(Kind::Status, status);
}

void WADAPI_CALL onIgnored(const char* text, std::int32_t number, const char* other)
{
    sendOrSay({Kind::Ignored,
               {number},
               {std::string(inboundText(text)), std::string(inboundText(other))}});
}

void WADAPI_CALL onText(const char* text)
{
    const std::string_view bytes = inboundText(text);
    if (g_area && g_inRequest && GetCurrentThreadId() == g_requestThread &&
        bytes.size() >= hgs::wire::kAreaTextMinBytes) {
        if (const std::optional<std::uint32_t> offset = g_area->place(bytes)) {
            sendOrSay({Kind::TextInArea, {std::int32_t(*offset), std::int32_t(bytes.size())}, {}});
            return;
        }
    }
    sendTextOrSay(Kind::Text, text);
}

// Runs one request on the library and gives back the frame that ends it. A function the library
// lacks is not called and ends with 0, as the card would have skipped it.
Frame run(const hgs::wadapi::Functions& functions, const Frame& request)
{
    const auto end = [](std::int32_t result) { return Frame{Kind::CallEnd, {result}, {}}; };
    const std::string& title = request.texts.empty() ? std::string() : request.texts.front();
    switch (request.kind) {
    case Kind::InitDde:
        if (!functions.initDde)
            return end(0);
        return end(functions.initDde(CountedString(title).text(), onStatus, onIgnored, onText));
    case Kind::DapiRegister:
        return end(functions.dapiRegister ? functions.dapiRegister(CountedString(title).text())
                                          : 0);
    case Kind::DapiGetAllText:
        return end(functions.dapiGetAllText ? functions.dapiGetAllText(CountedString(title).text())
                                            : 0);
    case Kind::DapiUnregister:
        return end(functions.dapiUnregister ? functions.dapiUnregister(CountedString(title).text())
                                            : 0);
    case Kind::KillDde:
        return end(functions.killDde ? functions.killDde() : 0);
    case Kind::DapiCommunicate: {
        CountedString target(request.texts[1]);
        CountedString text(request.texts[2]);
        std::int32_t result = 0;
        if (functions.dapiCommunicate)
            result = functions.dapiCommunicate(CountedString(title).text(), request.numbers[0],
                                               target.text(), text.text());
        return {Kind::CommunicateEnd, {result}, {target.contents(), text.contents()}};
    }
    default:
        break;
    }
    return {};
}

bool isRequest(Kind kind)
{
    return kind >= Kind::InitDde && kind <= Kind::KillDde;
}

// A fault in the library ends the bridge at once, with a line that says so, instead of waiting
// for a crash dialog that nobody may see; the card then ends the link.
LONG WINAPI endOnFault(EXCEPTION_POINTERS* fault)
{
    const DWORD code = fault->ExceptionRecord->ExceptionCode;
    std::fprintf(stderr, "%s: the library failed with exception 0x%08lx\n", kName,
                 static_cast<unsigned long>(code));
    std::fflush(stderr);
    ExitProcess(UINT(code));
}

int usage()
{
    std::fprintf(stderr,
                 "usage: %s [--library PATH] [--text-area PATH]\n"
                 "Loads the chat library \"wadapi\" (or exactly PATH) and serves it to the "
                 "card on standard input and output, long chat texts through the text area "
                 "file that the card made.\n",
                 kName);
    return 2;
}

// Requests as they come, and the library's window messages in between, on this one thread: a
// DDE client's conversations belong to the thread that opened them and need its message loop.
int serve(const hgs::wadapi::Functions& functions, hgs::bridge::RequestInput& input,
          hgs::bridge::FrameOutput& output)
{
    bool linkOpen = false;
    for (;;) {
        const HANDLE event = input.event();
        const DWORD woke = MsgWaitForMultipleObjects(1, &event, FALSE, INFINITE, QS_ALLINPUT);
        if (woke == WAIT_OBJECT_0 + 1) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            continue;
        }
        Frame request;
        while (input.take(request)) {
            if (!isRequest(request.kind)) {
                std::fprintf(stderr, "%s: the card sent a frame of kind %u, which is no request\n",
                             kName, unsigned(request.kind));
                return 2;
            }
            if (g_area)
                g_area->beginRequest();
            g_inRequest = true;
            const Frame end = run(functions, request);
            g_inRequest = false;
            if (request.kind == Kind::InitDde)
                linkOpen = true;
            else if (request.kind == Kind::KillDde)
                linkOpen = false;
            if (!output.send(end))
                return 1; // the card is gone
        }
        if (input.ended()) {
            // A card that went away without closing the link leaves it to us.
            if (linkOpen && functions.killDde)
                functions.killDde();
            const std::string reason = input.endReason();
            if (!reason.empty()) {
                std::fprintf(stderr, "%s: %s\n", kName, reason.c_str());
                return 2;
            }
            return 0;
        }
    }
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::wstring library;
    std::wstring areaPath;
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument = argv[i];
        if (argument == L"--library" && i + 1 < argc)
            library = argv[++i];
        else if (argument == L"--text-area" && i + 1 < argc)
            areaPath = argv[++i];
        else
            return usage();
    }
    // No message box for a library that cannot be loaded: the card hears of it on the wire.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(endOnFault);
    // The frames go through the handles themselves; binary mode keeps anything that the library
    // writes through the C runtime from turning a byte of ours into two.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);

    try {
        hgs::bridge::FrameOutput output(GetStdHandle(STD_OUTPUT_HANDLE));
        // Reading from the start: a card that goes while the library loads (or hangs in its
        // start) still ends the bridge.
        hgs::bridge::RequestInput input(GetStdHandle(STD_INPUT_HANDLE), kEndGrace);
        const hgs::bridge::WadapiModule module(library);
        std::optional<hgs::bridge::TextArea> area;
        if (!areaPath.empty())
            area.emplace(areaPath);
        const std::uint32_t areaBytes = area ? area->size() : 0;
        if (!output.send({Kind::Hello,
                          {hgs::wire::kWireVersion, module.foundMask(), std::int32_t(areaBytes)},
                          {module.description()}}))
            return 1;
        g_output = &output;
        g_area = areaBytes > 0 ? &*area : nullptr;
        g_requestThread = GetCurrentThreadId();
        const int status = serve(module.functions(), input, output);
        g_output = nullptr;
        g_area = nullptr;
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", kName, error.what());
        return 1;
    }
}
