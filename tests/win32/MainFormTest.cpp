// The Win32 window driven through its real controls under Wine: mouse clicks
// and keys go in through SendInput, the way the system delivers a person's
// input, and what is checked is what the controls report and the screen shows.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include "Design.h"
#include "MainForm.h"
#include "Transcripts.h"

#include <initguid.h>
#include <oleacc.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string utf8(std::u16string_view s)
{
    const auto *w = reinterpret_cast<const wchar_t *>(s.data());
    const int n = WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w, static_cast<int>(s.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::u16string u16(const wchar_t *s)
{
    return std::u16string(reinterpret_cast<const char16_t *>(s));
}

std::u16string windowText(HWND hwnd)
{
    wchar_t buffer[4096]{};
    GetWindowTextW(hwnd, buffer, static_cast<int>(std::size(buffer)));
    return u16(buffer);
}

// A text of resources/ exactly as it is stored, UTF-8 bytes and CR LF.
std::string resourceFile(const char *name)
{
    std::ifstream file(std::string(RESOURCES_DIR "/") + name, std::ios::binary);
    REQUIRE(file.good());
    return std::string(std::istreambuf_iterator<char>(file), {});
}

UINT expectedDpi()
{
    wchar_t value[16]{};
    return GetEnvironmentVariableW(L"NASLEDNIK_WINE_DPI", value, 16)
               ? std::wcstoul(value, nullptr, 10)
               : USER_DEFAULT_SCREEN_DPI;
}

// A shown, active MainForm and the means to use it as a person does.
struct Shown
{
    MainForm form{GetModuleHandleW(nullptr)};

    Shown()
    {
        REQUIRE(form.hwnd());
        form.show(SW_SHOWNORMAL);
        SetForegroundWindow(form.hwnd());
        REQUIRE(waitFor([&] { return GetForegroundWindow() == form.hwnd(); }));
        RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }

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
        return MulDiv(designPixels, static_cast<int>(form.dpi()), USER_DEFAULT_SCREEN_DPI);
    }

    POINT screenPoint(HWND control, int x, int y) const
    {
        POINT p{px(x), px(y)};
        ClientToScreen(control, &p);
        return p;
    }

    // A left click at (x, y) design pixels inside the control.
    void click(HWND control, int x, int y)
    {
        const POINT p = screenPoint(control, x, y);
        SetCursorPos(p.x, p.y);
        INPUT input[2]{};
        input[0].type = input[1].type = INPUT_MOUSE;
        input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
        input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
        REQUIRE(SendInput(2, input, sizeof(INPUT)) == 2);
        settle();
    }
    // Near the indicator, where a person aims.
    void clickBox(int i) { click(box(i), 8, 12); }
    void clickClear() { click(form.clearButton(), 48, 12); }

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

    HWND box(int i) const { return form.raceBox(static_cast<RaceIndex>(i)); }
    bool checked(int i) const { return SendMessageW(box(i), BM_GETCHECK, 0, 0) == BST_CHECKED; }

    void verifyBoxes(bool enabled, std::vector<int> picked) const
    {
        for (int i = 0; i < RaceCount; ++i) {
            CAPTURE(i);
            CHECK(bool(IsWindowEnabled(box(i))) == enabled);
            CHECK(checked(i) == (std::find(picked.begin(), picked.end(), i) != picked.end()));
        }
    }

    std::u16string result() const { return form.ResultText(); }
    // Where the caret stands in the result area, in characters.
    DWORD caret() const
    {
        DWORD start = 0;
        SendMessageW(form.textBox(0), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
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

COLORREF rgb(const design::Colour &c)
{
    return RGB(c.red, c.green, c.blue);
}

std::string hex(COLORREF c)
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

Capture capture(HWND control)
{
    RECT r;
    GetWindowRect(control, &r);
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

// WCAG 2 relative luminance and contrast ratio of 0xRRGGBB colours.
double luminance(unsigned rgb)
{
    const auto channel = [](unsigned v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

double contrast(unsigned a, unsigned b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The darkest pixel right of the indicator, where the caption stands.
unsigned darkestCaptionPixel(const Capture &c, int indicatorWidth)
{
    unsigned darkest = 0xFFFFFF;
    for (int y = 0; y < c.height; ++y)
        for (int x = indicatorWidth; x < c.width; ++x)
            if (luminance(c.at(x, y)) < luminance(darkest))
                darkest = c.at(x, y);
    return darkest;
}

RECT clientRect(HWND control, HWND parent)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

} // namespace

TEST_CASE("start-up: the essay, the saying, the captions, all boxes ready")
{
    Shown s;
    CHECK(s.form.dpi() == expectedDpi());
    CHECK(utf8(windowText(s.form.hwnd())) ==
          std::string(SITE_ADDRESS) + "  Биология - раси, наследници");
    // The essay byte for byte as in resources/, CR LF line ends and all.
    const std::string essay = resourceFile("essay.txt");
    REQUIRE(essay.find("\r\n") != std::string::npos);
    CHECK(utf8(s.result()) == essay);
    CHECK(IsWindowVisible(s.form.textBox(0)));
    const std::string saying = resourceFile("saying.txt");
    CHECK(saying == "Неприятното в това да си първият, направил нещо по \r\n"
                    "правилния начин, е, че никой не оценява колко трудно е \r\nбило. \r\n");
    CHECK(utf8(windowText(s.form.textBox(1))) == saying);
    CHECK_FALSE(IsWindowVisible(s.form.textBox(1)));
    for (int i = 0; i < RaceCount; ++i)
        CHECK(windowText(s.box(i)) == transcripts::Captions[static_cast<std::size_t>(i)]);
    s.verifyBoxes(true, {});
    CHECK(s.form.selection().ClickCount() == 0);
    CHECK(utf8(windowText(s.form.label())) == "Биология - наследник от смесени раси");
    CHECK(utf8(windowText(s.form.clearButton())) == "Чисти");
    // The result area has the focus, the first stop of the tab order.
    CHECK(GetFocus() == s.form.textBox(0));

    // The program file's icon, large and small.
    const auto big = reinterpret_cast<HICON>(GetClassLongPtrW(s.form.hwnd(), GCLP_HICON));
    const auto small = reinterpret_cast<HICON>(GetClassLongPtrW(s.form.hwnd(), GCLP_HICONSM));
    REQUIRE(big);
    REQUIRE(small);
    ICONINFO info{};
    REQUIRE(GetIconInfo(big, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    CHECK(bitmap.bmWidth == GetSystemMetrics(SM_CXICON));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
}

TEST_CASE("the window: fixed client area at the DPI, centred on the work area, one font")
{
    Shown s;
    const HWND hwnd = s.form.hwnd();
    RECT client;
    GetClientRect(hwnd, &client);
    CHECK(client.right == s.px(461));
    CHECK(client.bottom == s.px(345));
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    CHECK((style & WS_THICKFRAME) == 0);
    CHECK((style & WS_MAXIMIZEBOX) == 0);
    CHECK((style & WS_MINIMIZEBOX) != 0);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    RECT frame;
    GetWindowRect(hwnd, &frame);
    CHECK(std::abs((frame.left + frame.right) - (monitor.rcWork.left + monitor.rcWork.right)) <= 2);
    CHECK(std::abs((frame.top + frame.bottom) - (monitor.rcWork.top + monitor.rcWork.bottom)) <= 2);

    const HWND controls[] = {
        s.form.textBox(0), s.form.textBox(1), s.form.label(), s.box(0),
        s.box(1),          s.box(2),          s.box(3),       s.form.clearButton()};
    for (HWND control : controls) {
        CAPTURE(utf8(windowText(control)).substr(0, 20));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
        REQUIRE(font);
        LOGFONTW lf{};
        GetObjectW(font, sizeof lf, &lf);
        CHECK(lf.lfHeight == -MulDiv(12, static_cast<int>(s.form.dpi()), 72));
        CHECK(lf.lfWeight == FW_NORMAL);
        CHECK_FALSE(lf.lfItalic);
        CHECK(lf.lfCharSet == RUSSIAN_CHARSET);
        CHECK(std::wstring(lf.lfFaceName) == L"Times New Roman");
        // The font the system found has the Cyrillic glyphs.
        HDC dc = GetDC(control);
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRICW tm{};
        GetTextMetricsW(dc, &tm);
        CHECK(tm.tmCharSet == RUSSIAN_CHARSET);
        wchar_t face[LF_FACESIZE]{};
        GetTextFaceW(dc, LF_FACESIZE, face);
        CHECK((std::wstring(face) == L"Times New Roman" ||
               std::wstring(face) == L"Liberation Serif"));
        SelectObject(dc, old);
        ReleaseDC(control, dc);
    }
}

TEST_CASE("control rectangles are the design's, scaled to the DPI")
{
    Shown s;
    struct Row
    {
        HWND control;
        design::Rect rect;
    };
    const Row rows[] = {
        {s.form.label(), design::LabelRect},       {s.box(0), design::raceBoxRect(0)},
        {s.box(1), design::raceBoxRect(1)},        {s.box(2), design::raceBoxRect(2)},
        {s.box(3), design::raceBoxRect(3)},        {s.form.clearButton(), design::ClearButtonRect},
        {s.form.textBox(0), design::TextRects[0]}, {s.form.textBox(1), design::TextRects[1]},
    };
    // Written out once more from the design's table in twips / 15.
    const RECT designed[] = {{64, 0, 369, 25},    {32, 48, 241, 73},   {32, 80, 241, 105},
                             {32, 112, 241, 137}, {32, 144, 241, 169}, {344, 72, 441, 97},
                             {8, 176, 457, 337},  {40, 216, 489, 337}};
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        CAPTURE(i);
        const RECT r = clientRect(rows[i].control, s.form.hwnd());
        CHECK(r.left == s.px(designed[i].left));
        CHECK(r.top == s.px(designed[i].top));
        CHECK(r.right - r.left == s.px(designed[i].right - designed[i].left));
        CHECK(r.bottom - r.top == s.px(designed[i].bottom - designed[i].top));
        CHECK(rows[i].rect.width == designed[i].right - designed[i].left);
    }
}

TEST_CASE("moved to a screen of another DPI, the window scales its layout and font")
{
    Shown s;
    const UINT from = s.form.dpi();
    // Up from 96 dpi; down from 192, where a larger window would not fit the
    // test's 1024 x 768 screen.
    const UINT to = from == 96 ? 144 : 120;
    RECT frame;
    GetWindowRect(s.form.hwnd(), &frame);
    // What Windows sends when the window crosses to a monitor of another DPI.
    RECT suggested{frame.left, frame.top, frame.left + 10, frame.top + 10};
    SendMessageW(s.form.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to),
                 reinterpret_cast<LPARAM>(&suggested));
    CHECK(s.form.dpi() == to);
    RECT client;
    GetClientRect(s.form.hwnd(), &client);
    CHECK(client.right == MulDiv(461, static_cast<int>(to), 96));
    CHECK(client.bottom == MulDiv(345, static_cast<int>(to), 96));
    const RECT button = clientRect(s.form.clearButton(), s.form.hwnd());
    CHECK(button.left == MulDiv(344, static_cast<int>(to), 96));
    CHECK(button.right - button.left == MulDiv(97, static_cast<int>(to), 96));
    const RECT box = clientRect(s.box(3), s.form.hwnd());
    CHECK(box.top == MulDiv(144, static_cast<int>(to), 96));
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(s.box(3), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    CHECK(lf.lfHeight == -MulDiv(12, static_cast<int>(to), 72));
    // And the window still works at the new size.
    s.clickBox(0);
    s.clickBox(2);
    CHECK(utf8(s.result()) == utf8(transcripts::all()[0 * 4 + 2].text));
}

TEST_CASE("the drawn colours, read back from the screen")
{
    Shown s;
    struct Row
    {
        const char *where;
        int x;
        int y;
        design::Colour colour;
    };
    const Row rows[] = {
        {"window, top left", 4, 4, design::WindowColour},
        {"window, between boxes and button", 300, 100, design::WindowColour},
        {"label, left end", 67, 3, design::LabelColour},
        {"first box, right end", 236, 60, design::RaceBoxColour},
        {"last box, right end", 238, 150, design::RaceBoxColour},
        {"button, left inside", 352, 84, design::ClearButtonColour},
        {"button, right inside", 432, 78, design::ClearButtonColour},
    };
    for (const Row &row : rows) {
        CAPTURE(row.where);
        CHECK(hex(s.pixel(row.x, row.y)) == hex(rgb(row.colour)));
    }
    // The label and the captions are drawn in dark text on their colours.
    int dark = 0;
    for (int x = 60; x < 200; ++x)
        for (int y = 52; y < 70; ++y)
            dark += GetRValue(s.pixel(x, y)) < 90 && GetGValue(s.pixel(x, y)) < 90;
    CHECK(dark > 20);
}

TEST_CASE("locked boxes stay readable: captions and ticks at 4.5:1 on the green")
{
    Shown s;
    const unsigned face = 0x80FF80;
    const int indicator = s.px(20);
    std::vector<unsigned> enabled;
    for (int i = 0; i < RaceCount; ++i)
        enabled.push_back(darkestCaptionPixel(capture(s.box(i)), indicator));
    s.clickBox(0);
    s.clickBox(2);
    s.verifyBoxes(false, {0, 2});
    RedrawWindow(s.form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    for (int i = 0; i < RaceCount; ++i) {
        CAPTURE(i);
        const unsigned grey = darkestCaptionPixel(capture(s.box(i)), indicator);
        CAPTURE(contrast(grey, face));
        CHECK(contrast(grey, face) >= 4.5);
        // Still plainly greyed beside the black of an enabled box.
        CHECK(contrast(enabled[static_cast<std::size_t>(i)], face) >= 1.5 * contrast(grey, face));
    }
    // The tick of a locked checked box, what differs from a locked unchecked
    // one, is as readable, and plainly there.
    const Capture checked = capture(s.box(0)), unchecked = capture(s.box(1));
    int tick = 0;
    unsigned darkest = 0xFFFFFF;
    for (int y = 0; y < checked.height; ++y)
        for (int x = 0; x < indicator; ++x)
            if (checked.at(x, y) != unchecked.at(x, y)) {
                ++tick;
                if (luminance(checked.at(x, y)) < luminance(darkest))
                    darkest = checked.at(x, y);
            }
    CHECK(tick >= 10);
    CHECK(contrast(darkest, face) >= 4.5);
}

TEST_CASE("every ordered pair through the real check boxes")
{
    for (const transcripts::Case &c : transcripts::all()) {
        CAPTURE(c.name);
        Shown s;
        s.clickBox(c.first);
        s.verifyBoxes(true, {c.first});
        CHECK(s.form.selection().ClickCount() == 1);
        s.clickBox(c.second);

        // Locked: all four greyed, the picks keep their states (a race
        // picked twice ends unchecked).
        s.verifyBoxes(false, c.first == c.second ? std::vector<int>{}
                                                 : std::vector<int>{c.first, c.second});
        CHECK(utf8(s.result()) == utf8(c.text));
        // The answer has the focus, the caret at the start of the verdict.
        CHECK(GetFocus() == s.form.textBox(0));
        CHECK(s.caret() == c.text.size() - c.verdict.size() - 2);
    }
}

TEST_CASE("the whole green rectangle is the click target; greyed boxes ignore mouse and keys")
{
    Shown s;
    s.click(s.box(0), 200, 20); // far right of "европеидна раса"
    s.verifyBoxes(true, {0});
    s.click(s.box(1), 205, 3);
    s.verifyBoxes(false, {0, 1});
    const std::u16string locked = s.result();
    for (int i = 0; i < RaceCount; ++i) {
        s.clickBox(i);
        SetFocus(s.box(i));
        s.key(VK_SPACE);
    }
    s.verifyBoxes(false, {0, 1});
    CHECK(s.result() == locked);
    CHECK(s.form.selection().ClickCount() == 2);
}

TEST_CASE("Чисти in every state writes only the prompt and unlocks")
{
    const std::vector<std::vector<int>> states = {{}, {1}, {2, 0}, {2, 2}};
    for (const std::vector<int> &picks : states) {
        CAPTURE(picks.size());
        Shown s;
        for (int i : picks)
            s.clickBox(i);
        s.clickClear();
        s.verifyBoxes(true, {});
        CHECK(s.form.selection().ClickCount() == 0);
        CHECK(s.result() == transcripts::Prompt);
        CHECK(GetFocus() == s.form.textBox(0));
        // The next selection starts from the new first pick.
        s.clickBox(3);
        s.clickBox(2);
        CHECK(utf8(s.result()) == utf8(transcripts::all()[3 * 4 + 2].text));
    }
}

TEST_CASE("keyboard only: Tab, Space and Enter")
{
    Shown s;
    const HWND result = s.form.textBox(0);
    REQUIRE(GetFocus() == result);
    s.key(VK_TAB);
    CHECK(GetFocus() == s.box(0));
    s.key(VK_TAB);
    CHECK(GetFocus() == s.box(1));
    s.key(VK_SPACE);
    s.verifyBoxes(true, {1});
    s.key(VK_TAB);
    s.key(VK_TAB);
    CHECK(GetFocus() == s.box(3));
    s.key(VK_SPACE);
    s.verifyBoxes(false, {1, 3});
    CHECK(utf8(s.result()) == utf8(transcripts::all()[1 * 4 + 3].text));
    // The lock took the focus to the answer; one Tab reaches the button.
    CHECK(GetFocus() == result);
    s.key(VK_TAB);
    CHECK(GetFocus() == s.form.clearButton());
    s.key(VK_RETURN);
    s.verifyBoxes(true, {});
    CHECK(s.result() == transcripts::Prompt);
    CHECK(GetFocus() == result);
    CHECK(s.caret() == 0);
    // From the answer one Tab reaches the first box; Space on the button
    // clears as Enter does.
    s.key(VK_TAB);
    CHECK(GetFocus() == s.box(0));
    s.key(VK_SPACE);
    s.verifyBoxes(true, {0});
    s.key(VK_TAB, true);
    CHECK(GetFocus() == result);
    for (int i = 0; i < 5; ++i)
        s.key(VK_TAB);
    CHECK(GetFocus() == s.form.clearButton());
    s.key(VK_SPACE);
    s.verifyBoxes(true, {});
    CHECK(s.result() == transcripts::Prompt);
}

TEST_CASE("the window operations behave as the logic needs")
{
    Shown s;
    MainForm &form = s.form;
    s.clickBox(1);
    REQUIRE(form.selection().ClickCount() == 1);

    // Greying a checked box keeps it checked and raises nothing.
    form.EnableRaceBox(1, false);
    CHECK(s.checked(1));
    CHECK_FALSE(IsWindowEnabled(s.box(1)));
    s.settle();
    CHECK(form.selection().ClickCount() == 1);
    form.EnableRaceBox(1, true);

    // Unchecking an unchecked box raises nothing; a checked one raises its
    // click, and the handler has run to its end before the call returns.
    form.UncheckRaceBox(2);
    CHECK(form.selection().ClickCount() == 1);
    form.UncheckRaceBox(1);
    CHECK(form.selection().ClickCount() == 2);
    CHECK(utf8(form.ResultText()) == utf8(transcripts::all()[1 * 4 + 1].text));

    CHECK(form.RaceBoxCaption(3) == transcripts::Captions[3]);
    // The result area gives back exactly what was set, every CR LF kept.
    for (const char16_t *text : {u"a\r\nb", u"\r\n\r\nc\r\n", u"", u"one line"}) {
        form.SetResultText(text);
        CHECK(utf8(form.ResultText()) == utf8(text));
    }
}

TEST_CASE("a screen reader finds every control by name, role and state")
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        Shown s;
        s.clickBox(0);
        s.clickBox(2);
        const auto object = [](HWND hwnd) {
            IAccessible *acc = nullptr;
            REQUIRE(SUCCEEDED(AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(OBJID_CLIENT),
                                                         IID_IAccessible,
                                                         reinterpret_cast<void **>(&acc))));
            return acc;
        };
        VARIANT self{};
        self.vt = VT_I4;
        self.lVal = CHILDID_SELF;
        const auto name = [&](IAccessible *acc) {
            BSTR value = nullptr;
            acc->get_accName(self, &value);
            const std::string text = value ? utf8(u16(value)) : std::string("(none)");
            SysFreeString(value);
            return text;
        };
        const auto role = [&](IAccessible *acc) {
            VARIANT v{};
            acc->get_accRole(self, &v);
            return v.lVal;
        };
        const auto state = [&](IAccessible *acc) {
            VARIANT v{};
            acc->get_accState(self, &v);
            return v.lVal;
        };

        IAccessible *result = object(s.form.textBox(0));
        CHECK(name(result) == "Резултат");
        CHECK(role(result) == ROLE_SYSTEM_TEXT);
        CHECK((state(result) & STATE_SYSTEM_READONLY) != 0);
        CHECK((state(result) & STATE_SYSTEM_FOCUSED) != 0);
        result->Release();

        // Wine's accessibility layer knows no button roles; the check box
        // and button states a screen reader reads come from the controls
        // themselves (BM_GETCHECK, checked above through every pair).
        for (int i = 0; i < RaceCount; ++i) {
            CAPTURE(i);
            IAccessible *box = object(s.box(i));
            CHECK(name(box) == utf8(transcripts::Captions[static_cast<std::size_t>(i)]));
            CHECK((state(box) & STATE_SYSTEM_UNAVAILABLE) != 0);
            CHECK((state(box) & STATE_SYSTEM_FOCUSABLE) == 0);
            box->Release();
        }
        IAccessible *button = object(s.form.clearButton());
        CHECK(name(button) == "Чисти");
        CHECK((state(button) & STATE_SYSTEM_UNAVAILABLE) == 0);
        button->Release();
    }
    CoUninitialize();
}
