#include "win32eventloop.h"

#include <algorithm>
#include <system_error>
#include <unordered_map>
#include <utility>
#include <windows.h>

namespace hgs {

namespace {

constexpr wchar_t kWindowClass[] = L"HGS_EventLoop";
// A run soon: wParam is its number.
constexpr UINT kRunSoon = WM_APP + 1;

std::system_error systemError(const char* what)
{
    return std::system_error(int(GetLastError()), std::system_category(), what);
}

} // namespace

// The runs that wait, by number: a posted message or a timer of the window carries the number,
// and a run is taken out before it is made, so that a run that ends another one, or its own, or
// asks for more, finds the table in order.
struct Win32EventLoop::Runs : std::enable_shared_from_this<Runs> {
    HWND window = nullptr;
    UINT_PTR lastNumber = 0;
    std::unordered_map<UINT_PTR, std::function<void()>> waiting;

    UINT_PTR add(std::function<void()> run)
    {
        // A number in use stays its run's, even once the count has gone round.
        do
            ++lastNumber;
        while (lastNumber == 0 || waiting.count(lastNumber) != 0);
        waiting.emplace(lastNumber, std::move(run));
        return lastNumber;
    }

    void make(UINT_PTR number)
    {
        const auto found = waiting.find(number);
        if (found == waiting.end())
            return;
        const std::function<void()> run = std::move(found->second);
        waiting.erase(found);
        // Kept while the run lasts, which may end the loop itself.
        const std::shared_ptr<Runs> keep = shared_from_this();
        run();
    }

    // noexcept: an exception must never unwind through the system's code that called it; it
    // ends the program instead.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) noexcept
    {
        auto* runs = reinterpret_cast<Runs*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (runs && message == kRunSoon) {
            runs->make(UINT_PTR(wParam));
            return 0;
        }
        if (runs && message == WM_TIMER) {
            // Once: the timer goes before its run is made.
            KillTimer(window, wParam);
            runs->make(UINT_PTR(wParam));
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
};

namespace {

class LoopTimer final : public EventLoop::Timer {
public:
    LoopTimer(std::weak_ptr<Win32EventLoop::Runs> runs, UINT_PTR number, bool isSystemTimer)
        : m_runs(std::move(runs)), m_number(number), m_isSystemTimer(isSystemTimer)
    {}
    ~LoopTimer() override
    {
        const std::shared_ptr<Win32EventLoop::Runs> runs = m_runs.lock();
        if (!runs)
            return;
        // A posted message that comes later finds its run gone.
        runs->waiting.erase(m_number);
        if (m_isSystemTimer)
            KillTimer(runs->window, m_number);
    }

private:
    std::weak_ptr<Win32EventLoop::Runs> m_runs;
    UINT_PTR m_number;
    bool m_isSystemTimer;
};

void registerWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Win32EventLoop::Runs::windowProcedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    if (!registered)
        throw systemError("the event loop's window class could not be registered");
}

UINT timerMilliseconds(std::chrono::milliseconds delay)
{
    return UINT(std::clamp<std::chrono::milliseconds::rep>(delay.count(), USER_TIMER_MINIMUM,
                                                           USER_TIMER_MAXIMUM));
}

} // namespace

Win32EventLoop::Win32EventLoop() : m_runs(std::make_shared<Runs>())
{
    registerWindowClass();
    m_runs->window = CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (!m_runs->window)
        throw systemError("the event loop's window could not be made");
    SetWindowLongPtrW(m_runs->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(m_runs.get()));
}

Win32EventLoop::~Win32EventLoop()
{
    // Its timers and the messages posted to it go with the window; a Timer destroyed later
    // finds the runs gone.
    DestroyWindow(m_runs->window);
    m_runs->window = nullptr;
    m_runs->waiting.clear();
}

std::unique_ptr<EventLoop::Timer> Win32EventLoop::runAfter(std::chrono::milliseconds delay,
                                                           std::function<void()> run)
{
    const UINT_PTR number = m_runs->add(std::move(run));
    if (SetTimer(m_runs->window, number, timerMilliseconds(delay), nullptr) == 0) {
        m_runs->waiting.erase(number);
        throw systemError("the event loop could not set a timer");
    }
    return std::make_unique<LoopTimer>(m_runs, number, true);
}

std::unique_ptr<EventLoop::Timer> Win32EventLoop::runSoon(std::function<void()> run)
{
    const UINT_PTR number = m_runs->add(std::move(run));
    if (PostMessageW(m_runs->window, kRunSoon, WPARAM(number), 0))
        return std::make_unique<LoopTimer>(m_runs, number, false);
    // A queue that is full takes no more messages; the run then waits for the shortest timer.
    if (SetTimer(m_runs->window, number, USER_TIMER_MINIMUM, nullptr) == 0) {
        m_runs->waiting.erase(number);
        throw systemError("the event loop could not post a run");
    }
    return std::make_unique<LoopTimer>(m_runs, number, true);
}

} // namespace hgs
