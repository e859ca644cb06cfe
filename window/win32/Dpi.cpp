#include "Dpi.h"

#include "WindowCore.h"

namespace {

using GetDpiForWindowFn = UINT(WINAPI *)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI *)(RECT *, DWORD, BOOL, DWORD, UINT);

struct Functions
{
    GetDpiForWindowFn getDpiForWindow = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi = nullptr;

    Functions()
    {
        wchar_t off[4]{};
        if (GetEnvironmentVariableW(L"NASLEDNIK_SYSTEM_DPI_ONLY", off, 4) && off[0] == L'1')
            return;
        if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
            getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(
                reinterpret_cast<void *>(GetProcAddress(user32, "GetDpiForWindow")));
            adjustWindowRectExForDpi = reinterpret_cast<AdjustWindowRectExForDpiFn>(
                reinterpret_cast<void *>(GetProcAddress(user32, "AdjustWindowRectExForDpi")));
        }
    }
};

const Functions &functions()
{
    static const Functions f;
    return f;
}

} // namespace

namespace dpi {

bool perMonitor()
{
    return functions().getDpiForWindow && functions().adjustWindowRectExForDpi;
}

UINT forWindow(HWND hwnd)
{
    if (perMonitor())
        return functions().getDpiForWindow(hwnd);
    HDC screen = GetDC(nullptr);
    const int system = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return system > 0 ? static_cast<UINT>(system) : USER_DEFAULT_SCREEN_DPI;
}

BOOL adjustWindowRect(RECT *rect, DWORD style, DWORD exStyle, UINT dpi)
{
    if (perMonitor())
        return functions().adjustWindowRectExForDpi(rect, style, FALSE, exStyle, dpi);
    return AdjustWindowRectEx(rect, style, FALSE, exStyle);
}

int textScale()
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return TextScaleMin;
    return textScalePercent(static_cast<long>(value));
}

} // namespace dpi
