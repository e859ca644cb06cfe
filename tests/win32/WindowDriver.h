#pragma once
// What the Win32 window's tests share: the window shown and driven by real
// input through the system's queue, and what the screen shows of it.
#include "doctest.h"

#include "Contrast.h"
#include "ControlIds.h"
#include "Design.h"
#include "MainForm.h"
#include "Scenarios.h"
#include "Wcag.h"

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace driver {

std::string utf8(std::u16string_view s)
{
    const auto *w = reinterpret_cast<const wchar_t *>(s.data());
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string fromUtf8(const std::string &s)
{
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(), n);
    return {out.begin(), out.end()};
}

inline std::string transcript(int first, int second)
{
    for (const scenarios::Pair &p : scenarios::pairs())
        if (p.first == first && p.second == second)
            return p.transcript;
    return {};
}

std::u16string u16(const wchar_t *s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s));
}

inline std::u16string windowText(HWND hwnd)
{
    wchar_t buffer[4096]{};
    GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return u16(buffer);
}

// A text of resources/ exactly as it is stored, UTF-8 bytes and CR LF.
inline std::string resourceFile(const char *name)
{
    std::ifstream file(scenarios::utf8Path(std::string(RESOURCES_DIR "/") + name),
                       std::ios::binary);
    REQUIRE(file.good());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline UINT expectedDpi()
{
    wchar_t value[16]{};
    return GetEnvironmentVariableW(L"NASLEDNIK_WINE_DPI", value, 16)
               ? std::wcstoul(value, nullptr, 10)
               : USER_DEFAULT_SCREEN_DPI;
}

// A shown, active MainForm and the means to use it as a person does.
// A control of the window, found by its id as a user's tools find it.
inline HWND item(const MainForm &form, int id)
{
    return GetDlgItem(form.hwnd(), id);
}

// Each window that took the focus, whether the first box was available and
// whether the window was on the screen at that moment: a thread's CBT hook
// hears of a focus change before it happens.
struct FocusLog
{
    struct Entry
    {
        HWND window;
        bool boxesAvailable;
        bool shown;
    };
    static inline std::vector<Entry> entries;
    static LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_SETFOCUS && wParam) {
            const auto window = reinterpret_cast<HWND>(wParam);
            const HWND root = GetAncestor(window, GA_ROOT);
            entries.push_back({window, IsWindowEnabled(GetDlgItem(root, controlIds::RaceBox)) != 0,
                               IsWindowVisible(root) != 0});
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
};

// Set before the window is made: every focus change of the thread is heard.
struct FocusHook
{
    HHOOK hook = nullptr;
    FocusHook()
    {
        FocusLog::entries.clear();
        hook = SetWindowsHookExW(WH_CBT, FocusLog::hook, nullptr, GetCurrentThreadId());
        REQUIRE(hook);
    }
    ~FocusHook() { UnhookWindowsHookEx(hook); }
    FocusHook(const FocusHook &) = delete;
    FocusHook &operator=(const FocusHook &) = delete;
};

struct Shown
{
    FocusHook focusHook;
    MainForm form{GetModuleHandleW(nullptr)};

    Shown()
    {
        REQUIRE(form.hwnd());
        form.show(SW_SHOWNORMAL);
        SetForegroundWindow(form.hwnd());
        REQUIRE(waitFor([&] { return GetForegroundWindow() == form.hwnd(); }));
        RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        // What the window drew reaches the screen when its queue is idle.
        pump();
    }
    Shown(const Shown &) = delete;
    Shown &operator=(const Shown &) = delete;

    // Runs the window's messages until none is left, as the program's loop does.
    void pump()
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                continue;
            if (!form.translate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
    }

    template <typename Done> bool waitFor(Done done)
    {
        for (int i = 0; i < 500 && !done(); ++i) {
            pump();
            Sleep(5);
        }
        return done();
    }

    // Input goes into the system's queue; it has been handled once the
    // queue is empty again.
    void settle()
    {
        pump();
        waitFor([] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; });
        pump();
    }

    int px(int designPixels) const
    {
        return MulDiv(designPixels, static_cast<int>(form.dpi()) * form.textScale(),
                      USER_DEFAULT_SCREEN_DPI * 100);
    }

    POINT screenPoint(HWND control, int x, int y) const
    {
        POINT p{px(x), px(y)};
        ClientToScreen(control, &p);
        return p;
    }

    void button(DWORD flags)
    {
        INPUT input{};
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = flags;
        REQUIRE(SendInput(1, &input, sizeof(INPUT)) == 1);
    }

    // count left clicks at (x, y) design pixels inside the control, quickly
    // enough for the system to make the second a double click.
    void click(HWND control, int x, int y, int count = 1)
    {
        const POINT p = screenPoint(control, x, y);
        SetCursorPos(p.x, p.y);
        std::vector<INPUT> input(2 * static_cast<std::size_t>(count));
        for (std::size_t k = 0; k < input.size(); ++k) {
            input[k].type = INPUT_MOUSE;
            input[k].mi.dwFlags = k % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
        }
        REQUIRE(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) ==
                input.size());
        settle();
    }

    // The left button pressed at `from` (design pixels of the control), the
    // pointer moved in even steps and the button released at `to`, which may
    // lie outside the control.
    void drag(HWND control, std::pair<int, int> from, std::pair<int, int> to)
    {
        const POINT a = screenPoint(control, from.first, from.second),
                    b = screenPoint(control, to.first, to.second);
        SetCursorPos(a.x, a.y);
        button(MOUSEEVENTF_LEFTDOWN);
        settle();
        for (int i = 1; i <= 4; ++i) {
            SetCursorPos(a.x + (b.x - a.x) * i / 4, a.y + (b.y - a.y) * i / 4);
            settle();
        }
        button(MOUSEEVENTF_LEFTUP);
        settle();
    }
    // Near the indicator, where a person aims.
    void clickBox(int i) { click(box(i), 8, 12); }
    void clickClear() { click(item(form, controlIds::ClearButton), 48, 12); }

    void key(WORD vk, bool shift = false)
    {
        std::vector<INPUT> input;
        const auto add = [&](WORD k, DWORD flags) {
            INPUT in{};
            in.type = INPUT_KEYBOARD;
            in.ki.wVk = k;
            in.ki.dwFlags = flags;
            input.push_back(in);
        };
        if (shift)
            add(VK_SHIFT, 0);
        add(vk, 0);
        add(vk, KEYEVENTF_KEYUP);
        if (shift)
            add(VK_SHIFT, KEYEVENTF_KEYUP);
        REQUIRE(SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) ==
                input.size());
        settle();
    }

    HWND box(int i) const { return item(form, controlIds::RaceBox + i); }
    bool checked(int i) const { return SendMessageW(box(i), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void verifyBoxes(bool enabled, std::vector<int> picked) const
    {
        for (int i = 0; i < RaceCount; ++i) {
            CAPTURE(i);
            CHECK(bool(IsWindowEnabled(box(i))) == enabled);
            CHECK(checked(i) == (std::find(picked.begin(), picked.end(), i) != picked.end()));
        }
    }

    // The result area's text as its edit control holds it (CR LF kept).
    std::u16string result() const { return windowText(item(form, controlIds::TextBox)); }
    // Where the caret stands in the result area, in characters.
    DWORD caret() const
    {
        DWORD start = 0;
        SendMessageW(item(form, controlIds::TextBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     0);
        return start;
    }

    // The colour on the screen at (x, y) design pixels of the client area.
    COLORREF pixel(int x, int y) const
    {
        const POINT p = screenPoint(form.hwnd(), x, y);
        HDC screen = GetDC(nullptr);
        const COLORREF c = GetPixel(screen, p.x, p.y);
        ReleaseDC(nullptr, screen);
        return c;
    }
};

inline COLORREF rgb(const scenarios::Rgb &c)
{
    return RGB(c.red, c.green, c.blue);
}

inline std::string hex(COLORREF c)
{
    char s[16];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
    return s;
}

// The control as it stands on the screen, pixel by pixel (0xRRGGBB), rows
// from the top.
struct Capture
{
    int width = 0;
    int height = 0;
    std::vector<unsigned> pixels;
    unsigned at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

// outset: as many pixels around the control as well.
inline Capture capture(HWND control, int outset = 0)
{
    RECT r;
    GetWindowRect(control, &r);
    InflateRect(&r, outset, outset);
    Capture c;
    c.width = r.right - r.left;
    c.height = r.bottom - r.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = c.width;
    info.bmiHeader.biHeight = -c.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void *bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, c.width, c.height, screen, r.left, r.top, SRCCOPY);
    const auto *p = static_cast<const unsigned *>(bits);
    c.pixels.assign(p, p + c.width * c.height);
    for (unsigned &v : c.pixels)
        v &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return c;
}

using contrast::luminance;
inline double contrastOf(unsigned a, unsigned b)
{
    return contrast::ratio(a, b);
}

// The darkest pixel right of the indicator, where the caption stands.
inline unsigned darkestCaptionPixel(const Capture &c, int indicatorWidth)
{
    unsigned darkest = 0xFFFFFF;
    for (int y = 0; y < c.height; ++y)
        for (int x = indicatorWidth; x < c.width; ++x)
            if (luminance(c.at(x, y)) < luminance(darkest))
                darkest = c.at(x, y);
    return darkest;
}

inline RECT clientRect(HWND control, HWND parent)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// What the process holds in memory (its working set: what the system counts
// against a school PC's RAM) and its GDI objects (0 where the system does
// not count them, as Wine 8 does not).
struct Footprint
{
    SIZE_T workingSet = 0;
    SIZE_T committed = 0;
    DWORD gdiObjects = 0;
};

inline Footprint footprint()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return {counters.WorkingSetSize, counters.PagefileUsage,
            GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS)};
}

// The footprint after REPEAT rounds of change against the one after two:
// what a change leaks shows REPEAT times over (a megabyte a change would be
// fifty), what settles once stays within the margin.
template <typename Change>
void checkFlat(Shown &s, const std::string &what, int repeat, Change change)
{
    CAPTURE(what);
    for (int i = 0; i < 2; ++i)
        change(i);
    s.pump();
    const Footprint before = footprint();
    for (int i = 0; i < repeat; ++i)
        change(i);
    s.pump();
    const Footprint after = footprint();
    constexpr SIZE_T margin = 4 * 1024 * 1024;
    MESSAGE(what << ": working set " << before.workingSet / 1024 << " -> "
                 << after.workingSet / 1024 << " KiB, committed " << before.committed / 1024
                 << " -> " << after.committed / 1024 << " KiB, GDI objects " << before.gdiObjects
                 << " -> " << after.gdiObjects);
    CHECK(after.workingSet <= before.workingSet + margin);
    CHECK(after.committed <= before.committed + margin);
    CHECK(after.gdiObjects <= before.gdiObjects);
    // And the window still answers.
    s.clickBox(1);
    s.clickBox(3);
    CHECK(utf8(s.result()) == transcript(1, 3));
    s.clickClear();
}

} // namespace driver
