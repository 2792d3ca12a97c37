/*
 * Drives and inspects a program in another process through its windows: it starts the process,
 * polls until a wanted window appears, reads texts and rectangles, and posts clicks and keys.
 * Searches go from topWindows through EnumWindows to collect, and the awaiting functions repeat
 * them through awaitTrue. Clicks and keys are only posted, so their effect has to be awaited;
 * texts, session ends and DPI changes are sent with a time limit, so a silent window cannot hold
 * the caller for good.
 */
#include "cardprobe.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <wincodec.h>

namespace hgs::wincard {

namespace {

// How long a message to the card may take before the card counts as not answering.
constexpr UINT kAnswerMilliseconds = 5000;

// What collect looks for and what it has found. The views borrow the caller's strings, which is
// enough because EnumWindows returns only after its last callback.
struct Search {
    DWORD processId;
    std::wstring_view windowClass;
    std::wstring_view title;
    std::vector<HWND> found;
};

BOOL CALLBACK collect(HWND window, LPARAM parameter)
{
    auto& search = *reinterpret_cast<Search*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    // windowText sends a message to the window, so it comes last and is asked only of visible
    // windows of the right process and class. An empty title matches any title.
    if (owner == search.processId && IsWindowVisible(window) &&
        className(window) == search.windowClass &&
        (search.title.empty() || windowText(window) == search.title))
        search.found.push_back(window);
    // TRUE keeps the enumeration going, so all matches are collected, not just the first.
    return TRUE;
}

// Sets variables for as long as it lives, so that a process started meanwhile inherits them.
class VariablesSet {
public:
    explicit VariablesSet(const CardProcess::Variables& variables)
    {
        for (const auto& [name, value] : variables) {
            // With no buffer the length includes the terminator: "abc" gives 4, an empty value 1
            // and a missing variable 0. That tells an empty variable from a missing one.
            const DWORD length = GetEnvironmentVariableW(name.c_str(), nullptr, 0);
            std::optional<std::wstring> before;
            if (length > 0) {
                std::wstring old(length, L'\0');
                // With a buffer the result leaves out the terminator, so "abc" is cut from 4
                // characters to 3.
                old.resize(GetEnvironmentVariableW(name.c_str(), old.data(), length));
                before = old;
            }
            m_before.emplace_back(name, before);
            SetEnvironmentVariableW(name.c_str(), value.c_str());
        }
    }
    ~VariablesSet()
    {
        // A null value deletes the variable, which brings back the state of one that was missing
        // before.
        for (const auto& [name, before] : m_before)
            SetEnvironmentVariableW(name.c_str(), before ? before->c_str() : nullptr);
    }
    VariablesSet(const VariablesSet&) = delete;
    VariablesSet& operator=(const VariablesSet&) = delete;

private:
    std::vector<std::pair<std::wstring, std::optional<std::wstring>>> m_before;
};

// Quotes an argument as the C runtime's command line reader takes it apart.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring out = L"\"";
    std::size_t slashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only in front of a quote. For a\"b one slash is pending at the
        // quote, so 1 * 2 + 1 = 3 are written and then the quote; in a\b the single slash stays
        // single.
        out.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, L'\\');
    return out + L'"';
}

template <class Interface> struct Released {
    void operator()(Interface* object) const
    {
        if (object)
            object->Release();
    }
};
template <class Interface> using ComPointer = std::unique_ptr<Interface, Released<Interface>>;

} // namespace

std::wstring widen(std::string_view utf8)
{
    // The conversion takes a length of 0 as an error, so empty text is answered here.
    if (utf8.empty())
        return {};
    // The first call only measures and the second one fills. The length is passed explicitly, so
    // no terminator is counted and the string has exactly the converted size.
    std::wstring out(
        std::size_t(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0)),
        L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), int(out.size()));
    return out;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    std::string out(std::size_t(WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()),
                                                    nullptr, 0, nullptr, nullptr)),
                    '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), int(out.size()),
                        nullptr, nullptr);
    return out;
}

// Puts the Unix root on drive Z: and turns the slashes, so /tmp/a becomes Z:\tmp\a. The path has
// to be absolute: without the leading slash the result would be relative to the current folder of
// Z:.
std::wstring windowsPath(std::string_view unixPath)
{
    std::wstring path = L"Z:" + widen(unixPath);
    std::replace(path.begin(), path.end(), L'/', L'\\');
    return path;
}

CardProcess::CardProcess(const std::wstring& program, const std::vector<std::wstring>& arguments,
                         const std::wstring& folder, const Variables& variables)
{
    // By convention the first word of the command line is the program itself, so the arguments
    // start at the second.
    std::wstring commandLine = quoted(program);
    for (const std::wstring& argument : arguments)
        commandLine += L' ' + quoted(argument);
    // Must live until CreateProcessW has returned: the null environment there means that the child
    // copies this process's variables at that moment. The old values come back when the
    // constructor ends, and also on the early return.
    const VariablesSet set(variables);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &startup, &info))
        return;
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_id = info.dwProcessId;
}

CardProcess::~CardProcess()
{
    if (!m_process)
        return;
    if (running()) {
        // The process ends with exit code 99. Termination is only started by this call, so the
        // wait gives it up to five seconds to be gone before the handle is closed.
        TerminateProcess(m_process, 99);
        WaitForSingleObject(m_process, 5000);
    }
    CloseHandle(m_process);
}

bool CardProcess::running() const
{
    // A wait of zero milliseconds returns at once; a timeout means the process has not ended.
    return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT;
}

bool CardProcess::awaitEnd(DWORD milliseconds) const
{
    return m_process && WaitForSingleObject(m_process, milliseconds) == WAIT_OBJECT_0;
}

DWORD CardProcess::exitCode() const
{
    // Also the answer when no process was started, so the code says something about the end only
    // after awaitEnd has returned true.
    DWORD code = STILL_ACTIVE;
    if (m_process)
        GetExitCodeProcess(m_process, &code);
    return code;
}

// Polls on the calling thread. The condition is checked before the clock, so it runs at least once
// even with 0 milliseconds, and a condition that takes long itself can stretch the wait beyond the
// limit.
bool awaitTrue(const std::function<bool()>& ready, DWORD milliseconds)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        if (ready())
            return true;
        if (GetTickCount64() >= end)
            return false;
        // Fine enough for the benchmark's clicks, which are timed through it.
        Sleep(1);
    }
}

std::vector<HWND> topWindows(DWORD processId, std::wstring_view windowClass,
                             std::wstring_view title)
{
    Search search{processId, windowClass, title, {}};
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND awaitCard(DWORD processId, DWORD milliseconds)
{
    HWND card = nullptr;
    awaitTrue(
        [&] {
            const auto found = topWindows(processId, kCardClass);
            // Set anew on each round, so after a timeout the result is null.
            card = found.empty() ? nullptr : found.front();
            return card != nullptr;
        },
        milliseconds);
    return card;
}

HWND openBox(DWORD processId)
{
    const auto found = topWindows(processId, kBoxClass, kBoxTitle);
    return found.empty() ? nullptr : found.front();
}

HWND awaitBox(DWORD processId, DWORD milliseconds)
{
    HWND box = nullptr;
    awaitTrue(
        [&] {
            box = openBox(processId);
            return box != nullptr;
        },
        milliseconds);
    return box;
}

std::wstring boxText(HWND box)
{
    return controlText(box, kBoxTextId);
}

void answerBox(HWND box)
{
    // Posted and not sent, so the caller goes on at once instead of waiting for whatever the click
    // sets off, such as another modal box.
    PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
}

// Asks the window itself by message, because GetWindowText does not fetch the text of a control in
// another process. A window that does not answer gives a marker text, which differs from an empty
// one.
std::wstring windowText(HWND window)
{
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kAnswerMilliseconds,
                             &length))
        return L"<no answer>";
    // WM_GETTEXT counts the terminator in the buffer size, hence the extra character.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                             SMTO_ABORTIFHUNG, kAnswerMilliseconds, &copied))
        return L"<no answer>";
    // The text may have changed between the two messages, and the reported length may be larger
    // than the real one. The smaller of the two counts also drops the terminator.
    text.resize(std::min<std::size_t>(copied, length));
    return text;
}

std::wstring className(HWND window)
{
    wchar_t name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    // A failed call gives 0 and so an empty name, which matches no real class.
    return std::wstring(name, std::size_t(std::max(length, 0)));
}

std::wstring controlText(HWND card, int id)
{
    const HWND control = GetDlgItem(card, id);
    return control ? windowText(control) : L"<no control " + std::to_wstring(id) + L">";
}

void click(HWND card, int id)
{
    PostMessageW(GetDlgItem(card, id), BM_CLICK, 0, 0);
}

// GetFocus knows only the calling thread's own windows, so the focus is read from the state of the
// thread that owns the window. Null when that state cannot be read or nothing has the focus.
HWND focus(HWND window)
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

void pressKey(HWND window, WORD key)
{
    const HWND target = focus(window) ? focus(window) : window;
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    // The low word is the repeat count, 1, and the scan code starts at bit 16. For Return, scan
    // code 0x1C, this gives 0x001C0001.
    PostMessageW(target, WM_KEYDOWN, key, LPARAM(1 | (scan << 16)));
    if (key == VK_RETURN || key == VK_SPACE)
        PostMessageW(target, WM_CHAR, key == VK_RETURN ? L'\r' : L' ', LPARAM(1 | (scan << 16)));
    // Bits 30 and 31 say that the key was down before and is now being released, so Return gives
    // 0xC01C0001.
    PostMessageW(target, WM_KEYUP, key, LPARAM(1 | (scan << 16) | (3u << 30)));
}

SIZE clientSize(HWND window)
{
    RECT client{};
    GetClientRect(window, &client);
    return {client.right - client.left, client.bottom - client.top};
}

RECT controlRect(HWND card, int id)
{
    RECT rect{};
    const HWND control = GetDlgItem(card, id);
    if (!control)
        return rect;
    GetWindowRect(control, &rect);
    // A RECT is two points in a row, so both corners are mapped from the screen to the card's
    // client area in one call. A missing control has already returned an all-zero rectangle.
    MapWindowPoints(nullptr, card, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool endSession(HWND window)
{
    // Stays 0 when the window does not answer in time, so silence counts as a refusal.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        kAnswerMilliseconds, &answer);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL,
                        kAnswerMilliseconds, &ignored);
    return answer != 0;
}

// A pointer is valid only in its own process, so the message carries the address of a copy made in
// the card's memory. The message is sent, not posted, as the copy is freed afterwards. The DPI
// goes into both halves of the first parameter, for x and y: 144 gives 0x00900090.
void tellDpiChanged(HWND window, DWORD processId, UINT dpi, const RECT& suggested)
{
    // The suggested rectangle is read where the card runs: it is written into the card's memory,
    // as the system would hand it over.
    const HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process)
        return;
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    if (remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                            reinterpret_cast<LPARAM>(remote), SMTO_NORMAL, kAnswerMilliseconds,
                            &ignored);
    }
    if (remote)
        VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
}

// Copies the window's client area from the screen, so anything lying over it is in the picture too
// and parts off the screen are not captured properly. The picture is then written as a PNG; the
// result is true only when the last commit succeeded.
bool saveScreenshot(HWND window, const std::wstring& path)
{
    const SIZE size = clientSize(window);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size.cx;
    // A negative height puts the top row first in memory, the order in which the rows are written
    // below.
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(memory, bitmap);
    const bool copied =
        BitBlt(memory, 0, 0, size.cx, size.cy, screen, origin.x, origin.y, SRCCOPY | CAPTUREBLT);
    // GDI may still be holding the copy in its batch; the pixels must be complete before they are
    // read through the pointer.
    GdiFlush();
    // 24-bit rows for the PNG encoder, from the screen's 32-bit ones.
    const UINT stride = UINT((size.cx * 3 + 3) & ~3);
    std::vector<BYTE> rows(std::size_t(stride) * std::size_t(size.cy));
    if (copied && bits) {
        for (LONG y = 0; y < size.cy; ++y)
            for (LONG x = 0; x < size.cx; ++x)
                std::memcpy(&rows[std::size_t(y) * stride + std::size_t(x) * 3],
                            static_cast<const BYTE*>(bits) + (std::size_t(y) * size.cx + x) * 4, 3);
    }
    // A bitmap cannot be deleted properly while it is selected, so the former one goes back in
    // first.
    SelectObject(memory, before);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (!copied)
        return false;

    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    {
        // The interface pointers live in this block so that they are released before COM is shut
        // down below.
        IWICImagingFactory* rawFactory = nullptr;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&rawFactory))))
            return false;
        const ComPointer<IWICImagingFactory> factory(rawFactory);
        IWICStream* rawStream = nullptr;
        IWICBitmapEncoder* rawEncoder = nullptr;
        IWICBitmapFrameEncode* rawFrame = nullptr;
        IPropertyBag2* rawProperties = nullptr;
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        if (SUCCEEDED(factory->CreateStream(&rawStream))) {
            const ComPointer<IWICStream> stream(rawStream);
            if (SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
                SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &rawEncoder))) {
                const ComPointer<IWICBitmapEncoder> encoder(rawEncoder);
                if (SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
                    SUCCEEDED(encoder->CreateNewFrame(&rawFrame, &rawProperties))) {
                    const ComPointer<IWICBitmapFrameEncode> frame(rawFrame);
                    const ComPointer<IPropertyBag2> properties(rawProperties);
                    // SetPixelFormat may replace the wanted format with one the encoder supports.
                    // The rows are laid out as 24-bit BGR, so any other format ends the chain
                    // before they are written. The frame has to be committed before the encoder.
                    saved = SUCCEEDED(frame->Initialize(properties.get())) &&
                            SUCCEEDED(frame->SetSize(UINT(size.cx), UINT(size.cy))) &&
                            SUCCEEDED(frame->SetPixelFormat(&format)) &&
                            format == GUID_WICPixelFormat24bppBGR &&
                            SUCCEEDED(frame->WritePixels(UINT(size.cy), stride, UINT(rows.size()),
                                                         rows.data())) &&
                            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
                }
            }
        }
    }
    // Only a successful start is paired with an end; it fails when the thread already uses another
    // threading model.
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return saved;
}

// Without awareness the system may scale coordinates and window sizes for this process, so
// measured rectangles and screenshots would not be in real pixels. It has to run before the
// process creates windows.
void becomeDpiAware()
{
    using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const HMODULE user = GetModuleHandleW(L"user32.dll");
    const auto setContext = reinterpret_cast<SetContext>(
        reinterpret_cast<void*>(GetProcAddress(user, "SetProcessDpiAwarenessContext")));
    // The function is looked up at run time because older systems lack it; there, or when it
    // refuses, the process becomes aware of the system DPI only.
    if (!setContext || !setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        SetProcessDPIAware();
}

} // namespace hgs::wincard
