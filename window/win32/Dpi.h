#pragma once

#include <windows.h>

// The per-monitor DPI functions came with Windows 10 1607. They are looked up
// at run time, so the program also runs on Windows 7 SP1 and 8.1, where the
// window takes the system DPI.
namespace dpi {

UINT forWindow(HWND hwnd);
BOOL adjustWindowRect(RECT *rect, DWORD style, DWORD exStyle, UINT dpi);
// True when the per-monitor functions are there (tests of the fallback turn
// them off with NASLEDNIK_SYSTEM_DPI_ONLY=1).
bool perMonitor();

// The student's text size from Windows' settings (Accessibility, Text size):
// TextScaleFactor under HKCU\Software\Microsoft\Accessibility, in percent,
// 100 where it was never set (and on systems before Windows 10 1809).
int textScale();

} // namespace dpi
