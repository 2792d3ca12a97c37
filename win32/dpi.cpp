/*
 * Answers DPI and window-metric questions, preferring user32's per-monitor functions and falling
 * back to the older calls. The pointers are looked up once, on first use, and shared by the
 * functions here. Each use tests its pointer first, since any of them may be null. The older calls
 * take no DPI, so on that path the requested dpi has no effect on the result.
 */
#include "dpi.h"

#include "cardgeometry.h"

namespace hgs::win32 {

namespace {

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

// The per-monitor functions of user32, each null where the system lacks it.
struct PerMonitorFunctions {
    GetDpiForWindowFn getDpiForWindow = nullptr;
    SystemParametersInfoForDpiFn systemParametersInfoForDpi = nullptr;
    GetSystemMetricsForDpiFn getSystemMetricsForDpi = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;
};

template <typename Function> Function find(HMODULE user32, const char* name)
{
    // The usual cast of GetProcAddress's result to the function's own type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

const PerMonitorFunctions& perMonitor()
{
    // user32 is in every GUI process and stays loaded: the functions are found once.
    static const PerMonitorFunctions functions = [] {
        PerMonitorFunctions found;
        // GetModuleHandleW adds no reference, so there is nothing to free. Without a handle the
        // four pointers stay null and the callers take their fallbacks.
        if (const HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            found.getDpiForWindow = find<GetDpiForWindowFn>(user32, "GetDpiForWindow");
            found.systemParametersInfoForDpi =
                find<SystemParametersInfoForDpiFn>(user32, "SystemParametersInfoForDpi");
            found.getSystemMetricsForDpi =
                find<GetSystemMetricsForDpiFn>(user32, "GetSystemMetricsForDpi");
            found.adjustWindowRectExForDpi =
                find<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
        }
        return found;
    }();
    return functions;
}

} // namespace

// Reads the vertical DPI from the screen's DC, which must be released again. A missing DC or a
// value of zero or less gives kStandardDpi, so callers can divide by the result.
int systemDpi()
{
    const HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : kStandardDpi;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kStandardDpi;
}

int windowDpi(HWND window)
{
    // A null window, such as one not made yet, goes straight to the system's DPI; so does a window
    // for which the call returns 0, its sign of failure.
    if (perMonitor().getDpiForWindow != nullptr && window != nullptr) {
        if (const UINT dpi = perMonitor().getDpiForWindow(window); dpi != 0)
            return static_cast<int>(dpi);
    }
    return systemDpi();
}

NONCLIENTMETRICSW nonClientMetrics(int dpi)
{
    NONCLIENTMETRICSW metrics{};
    // The system checks cbSize to learn which layout of the structure it is given, so it must be
    // set before the call.
    metrics.cbSize = sizeof(metrics);
    if (perMonitor().systemParametersInfoForDpi != nullptr &&
        perMonitor().systemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics,
                                                0, static_cast<UINT>(dpi)))
        return metrics;
    // Starts afresh, so that nothing from a failed first attempt is left in the result.
    metrics = {};
    metrics.cbSize = sizeof(metrics);
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0);
    return metrics;
}

int systemMetric(int index, int dpi)
{
    if (perMonitor().getSystemMetricsForDpi != nullptr)
        return perMonitor().getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    return GetSystemMetrics(index);
}

RECT windowRectFor(const RECT& client, DWORD style, DWORD exStyle, int dpi)
{
    RECT rect = client;
    // FALSE says that the window has no menu; a menu bar would need more height than this gives.
    if (perMonitor().adjustWindowRectExForDpi != nullptr &&
        perMonitor().adjustWindowRectExForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        return rect;
    // The call works on the rectangle in place, so the fallback starts from the client area again
    // and cannot add the borders twice.
    rect = client;
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

} // namespace hgs::win32
