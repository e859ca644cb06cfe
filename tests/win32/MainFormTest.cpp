// The Win32 window driven through its real controls under Wine: mouse clicks
// and keys go in through SendInput, the way the system delivers a person's
// input, and what is checked is what the controls report and the screen shows.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include "Model.h"
#include "WindowDriver.h"

#include <initguid.h>
#include <oleacc.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace driver;

TEST_CASE("start-up: the essay, the saying, the captions, all boxes ready")
{
    Shown s;
    CHECK(s.form.dpi() == expectedDpi());
    CHECK(utf8(windowText(s.form.hwnd())) == std::string(SITE_ADDRESS "  ") + scenarios::title());
    // The essay byte for byte as in resources/, CR LF line ends and all.
    const std::string essay = resourceFile("essay.txt");
    REQUIRE(essay.find("\r\n") != std::string::npos);
    CHECK(utf8(s.result()) == essay);
    CHECK(IsWindowVisible(item(s.form, controlIds::TextBox)));
    const std::string saying = resourceFile("saying.txt");
    CHECK(saying == "Неприятното в това да си първият, направил нещо по \r\n"
                    "правилния начин, е, че никой не оценява колко трудно е \r\nбило. \r\n");
    CHECK(utf8(windowText(item(s.form, controlIds::TextBox + 1))) == saying);
    CHECK_FALSE(IsWindowVisible(item(s.form, controlIds::TextBox + 1)));
    for (int i = 0; i < RaceCount; ++i)
        CHECK(utf8(windowText(s.box(i))) == scenarios::captions()[static_cast<std::size_t>(i)]);
    s.verifyBoxes(true, {});
    CHECK(s.form.core().selection().ClickCount() == 0);
    CHECK(utf8(windowText(item(s.form, controlIds::Label))) ==
          "Биология - наследник от смесени раси");
    CHECK(utf8(windowText(item(s.form, controlIds::ClearButton))) == "Чисти");
    // The result area has the focus, the first stop of the tab order.
    CHECK(GetFocus() == item(s.form, controlIds::TextBox));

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

TEST_CASE("the first focus comes once the window is on the screen, on the result area")
{
    // A screen reader may pass over a focus given in a window nobody can see;
    // the window's first one is what it reads at opening.
    Shown s;
    REQUIRE(!FocusLog::entries.empty());
    const FocusLog::Entry &first = FocusLog::entries.front();
    CHECK(first.window == item(s.form, controlIds::TextBox));
    CHECK_MESSAGE(first.shown, "the focus was given while the window was hidden");
    CHECK(GetFocus() == item(s.form, controlIds::TextBox));
}

TEST_CASE("a program file without its texts opens no window, tells why, and ends nothing")
{
    // The windows of the cases before closed as the program does, with a quit.
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // A module that holds none of the program's resources.
    MainForm form(GetModuleHandleW(L"kernel32.dll"));
    const DWORD error = GetLastError();
    CHECK(form.hwnd() == nullptr);
    CHECK(error == ERROR_RESOURCE_NAME_NOT_FOUND);
    // No quit is left in the queue: it would end the message box that tells
    // the user why.
    CHECK(!PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    CHECK(FindWindowW(L"NaslednikMainForm", nullptr) == nullptr);
}

TEST_CASE("Alt+F4 closes the window and ends the program's loop, as the title bar's close does")
{
    for (const bool byKeyboard : {true, false}) {
        CAPTURE(byKeyboard);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
        Shown s;
        const HWND window = s.form.hwnd();
        if (byKeyboard) {
            std::vector<INPUT> input(4);
            const WORD keys[] = {VK_MENU, VK_F4, VK_F4, VK_MENU};
            for (std::size_t k = 0; k < input.size(); ++k) {
                input[k].type = INPUT_KEYBOARD;
                input[k].ki.wVk = keys[k];
                input[k].ki.dwFlags = k < 2 ? 0 : KEYEVENTF_KEYUP;
            }
            REQUIRE(SendInput(4, input.data(), sizeof(INPUT)) == 4);
        } else {
            // What the close button of the title bar sends.
            PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
        // The program's own loop: it ends on the quit.
        bool quit = false;
        for (int i = 0; i < 500 && !quit; ++i) {
            while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                if (msg.message == WM_QUIT) {
                    quit = true;
                } else if (!s.form.translate(msg)) {
                    TranslateMessage(&msg);
                    DispatchMessageW(&msg);
                }
            }
            Sleep(5);
        }
        CHECK(quit);
        CHECK(!IsWindow(window));
        CHECK(s.form.hwnd() == nullptr);
    }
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

    const HWND controls[] = {item(s.form, controlIds::TextBox),
                             item(s.form, controlIds::TextBox + 1),
                             item(s.form, controlIds::Label),
                             s.box(0),
                             s.box(1),
                             s.box(2),
                             s.box(3),
                             item(s.form, controlIds::ClearButton)};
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
        {item(s.form, controlIds::Label), design::LabelRect},
        {s.box(0), design::raceBoxRect(0)},
        {s.box(1), design::raceBoxRect(1)},
        {s.box(2), design::raceBoxRect(2)},
        {s.box(3), design::raceBoxRect(3)},
        {item(s.form, controlIds::ClearButton), design::ClearButtonRect},
        {item(s.form, controlIds::TextBox), design::TextRects[0]},
        {item(s.form, controlIds::TextBox + 1), design::TextRects[1]},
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
    const RECT button = clientRect(item(s.form, controlIds::ClearButton), s.form.hwnd());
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
    CHECK(utf8(s.result()) == transcript(0, 2));
}

namespace {

// Windows' text size (Settings, Accessibility, Text size) as it keeps it.
void setTextScale(DWORD percent)
{
    REQUIRE(RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility",
                            L"TextScaleFactor", REG_DWORD, &percent,
                            sizeof percent) == ERROR_SUCCESS);
}

void clearTextScale()
{
    RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility",
                       L"TextScaleFactor");
}

// What Windows tells every window when the text size is set.
void announceTextScale(Shown &s)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETNONCLIENTMETRICS,
                        reinterpret_cast<LPARAM>(L"WindowMetrics"), SMTO_ABORTIFHUNG, 2000,
                        &ignored);
    s.pump();
}

// The window at percent of the text size: its client area, a control's
// place, the font, the colours where the design has them, on its work area.
void checkScaledBy(Shown &s, int percent)
{
    CAPTURE(percent);
    CHECK(s.form.textScale() == percent);
    const int dpi = static_cast<int>(s.form.dpi());
    const auto at = [&](int designPixels) { return MulDiv(designPixels, dpi * percent, 9600); };
    RECT client;
    GetClientRect(s.form.hwnd(), &client);
    CHECK(client.right == at(461));
    CHECK(client.bottom == at(345));
    const RECT button = clientRect(item(s.form, controlIds::ClearButton), s.form.hwnd());
    CHECK(button.left == at(344));
    CHECK(button.bottom - button.top == at(25));
    LOGFONTW lf{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(s.box(3), WM_GETFONT, 0, 0)), sizeof lf, &lf);
    CHECK(lf.lfHeight == -MulDiv(12, dpi * percent, 7200));
    RECT frame;
    GetWindowRect(s.form.hwnd(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(s.form.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    CHECK(frame.left >= monitor.rcWork.left);
    CHECK(frame.top >= monitor.rcWork.top);
    if (frame.right - frame.left <= monitor.rcWork.right - monitor.rcWork.left)
        CHECK(frame.right <= monitor.rcWork.right);
    RedrawWindow(s.form.hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    s.pump();
    for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
        if (p.x * dpi * percent / 9600 >= GetSystemMetrics(SM_CXSCREEN) - frame.left)
            continue; // off the test's screen
        CAPTURE(p.where);
        CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
    }
}

} // namespace

TEST_CASE("Windows' text size scales the window as the DPI does, at start and while it runs")
{
    struct Restore
    {
        ~Restore() { clearTextScale(); }
    } restore;
    setTextScale(150);
    Shown s;
    checkScaledBy(s, 150);
    s.clickBox(0);
    s.clickBox(2);
    CHECK(utf8(s.result()) == transcript(0, 2));

    setTextScale(125);
    announceTextScale(s);
    checkScaledBy(s, 125);
    // Said again with nothing changed: nothing moves.
    RECT before, after;
    GetWindowRect(s.form.hwnd(), &before);
    announceTextScale(s);
    GetWindowRect(s.form.hwnd(), &after);
    CHECK(EqualRect(&before, &after));

    // Back to the system's default: the value taken out.
    clearTextScale();
    announceTextScale(s);
    checkScaledBy(s, 100);
    s.clickClear();
    s.clickBox(1);
    CHECK(s.checked(1));

    // Grown in the work area's bottom right corner: the whole window moves
    // back onto it at its new size.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(s.form.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &work = monitor.rcWork;
    RECT frame;
    GetWindowRect(s.form.hwnd(), &frame);
    SetWindowPos(s.form.hwnd(), nullptr, work.right - (frame.right - frame.left),
                 work.bottom - (frame.bottom - frame.top), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    s.pump();
    setTextScale(150);
    announceTextScale(s);
    GetWindowRect(s.form.hwnd(), &frame);
    CHECK(frame.right <= work.right);
    CHECK(frame.bottom <= work.bottom);
    CHECK(frame.left >= work.left);
    CHECK(frame.top >= work.top);
    checkScaledBy(s, 150);

    // Values Windows' settings never write are taken as the nearest they do.
    setTextScale(400);
    announceTextScale(s);
    CHECK(s.form.textScale() == 225);
    CHECK(s.form.scalePercent() <= s.form.dpi() * 225.0 / 96);
    setTextScale(50);
    announceTextScale(s);
    checkScaledBy(s, 100);
}

// Run by its own tests on screens of a laptop's and a large monitor's size
// (tests/win32/CMakeLists.txt), with the text size they name: the whole
// frame on the work area, at the largest scale that fits, never above the
// one asked for; and back to the asked one where it fits again.
TEST_CASE("the whole window on the work area at a large text size" * doctest::skip())
{
    const char *asked = std::getenv("NASLEDNIK_TEXT_SCALE");
    REQUIRE(asked);
    struct Restore
    {
        ~Restore() { clearTextScale(); }
    } restore;
    setTextScale(static_cast<DWORD>(std::atoi(asked)));
    Shown s;
    const auto check = [&](double askedPercent) {
        RECT frame;
        RECT client;
        GetWindowRect(s.form.hwnd(), &frame);
        GetClientRect(s.form.hwnd(), &client);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(s.form.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT &work = monitor.rcWork;
        const double percent = s.form.scalePercent();
        MESSAGE("screen " << GetSystemMetrics(SM_CXSCREEN) << " x " << GetSystemMetrics(SM_CYSCREEN)
                          << ", work area " << work.right - work.left << " x "
                          << work.bottom - work.top << ", asked " << askedPercent << " %, drawn at "
                          << percent << " %, frame " << frame.right - frame.left << " x "
                          << frame.bottom - frame.top << " at " << frame.left << ", " << frame.top);
        CHECK(frame.left >= work.left);
        CHECK(frame.top >= work.top);
        CHECK(frame.right <= work.right);
        CHECK(frame.bottom <= work.bottom);
        CHECK(percent <= askedPercent);
        CHECK(percent >= 100);
        const int borders = (frame.right - frame.left) - client.right;
        const int caption = (frame.bottom - frame.top) - client.bottom;
        if (percent < askedPercent) {
            // The largest that fits: a percent more would not.
            const int p = static_cast<int>(percent);
            CHECK(p == percent);
            CHECK(client.right == MulDiv(461, p, 100));
            CHECK(client.bottom == MulDiv(345, p, 100));
            CHECK((MulDiv(461, p + 1, 100) + borders > work.right - work.left ||
                   MulDiv(345, p + 1, 100) + caption > work.bottom - work.top));
            LOGFONTW lf{};
            GetObjectW(reinterpret_cast<HFONT>(SendMessageW(s.box(3), WM_GETFONT, 0, 0)), sizeof lf,
                       &lf);
            CHECK(lf.lfHeight == -MulDiv(16, p, 100));
        } else {
            CHECK(client.right == s.px(461));
            CHECK(client.bottom == s.px(345));
        }
    };
    const double dpi = s.form.dpi();
    check(dpi * std::atoi(asked) / 96);
    // It works at that size.
    s.clickBox(0);
    s.clickBox(2);
    CHECK(utf8(s.result()) == transcript(0, 2));
    // The text size back to 100 %: the scale the DPI asks for, where it fits.
    clearTextScale();
    announceTextScale(s);
    check(dpi * 100 / 96);
    CHECK(s.form.scalePercent() == dpi * 100 / 96);
}

TEST_CASE("fifty text-size changes and twenty DPI changes leave memory and GDI objects flat")
{
    struct Restore
    {
        ~Restore() { clearTextScale(); }
    } restore;
    Shown s;
    checkFlat(s, "text size 150 <-> 125 %", 50, [&](int i) {
        setTextScale(i % 2 ? 125 : 150);
        announceTextScale(s);
    });
    clearTextScale();
    announceTextScale(s);
    const UINT dpi = s.form.dpi();
    checkFlat(s, "DPI changes", 20, [&](int i) {
        const UINT to = i % 2 ? dpi : dpi * 5 / 4;
        RECT frame;
        GetWindowRect(s.form.hwnd(), &frame);
        SendMessageW(s.form.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to),
                     reinterpret_cast<LPARAM>(&frame));
        s.pump();
    });
    CHECK(s.form.dpi() == dpi);
}

TEST_CASE("the drawn colours, read back from the screen")
{
    Shown s;
    for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
        CAPTURE(p.where);
        CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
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
    const unsigned face = scenarios::colour("raceBox").value();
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
        CAPTURE(contrastOf(grey, face));
        CHECK(contrastOf(grey, face) >= 4.5);
        // Still plainly greyed beside the black of an enabled box.
        CHECK(contrastOf(enabled[static_cast<std::size_t>(i)], face) >=
              1.5 * contrastOf(grey, face));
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
    CHECK(contrastOf(darkest, face) >= 4.5);
}

WORD keyNamed(const std::string &name, bool &shift)
{
    shift = name == "Shift+Tab";
    if (name == "Tab" || name == "Shift+Tab")
        return VK_TAB;
    if (name == "Space")
        return VK_SPACE;
    if (name == "Enter")
        return VK_RETURN;
    if (name == "Escape")
        return VK_ESCAPE;
    FAIL("no such key in the scenarios: " << name);
    return 0;
}

// The design name of one of the window's controls.
std::string nameOf(const MainForm &form, HWND window)
{
    for (std::size_t i = 0; i < design::ControlCount; ++i)
        if (item(form, controlIds::of(static_cast<design::Control>(i))) == window)
            return design::controlName(static_cast<design::Control>(i));
    return window ? "(another window)" : "(nothing)";
}

std::string focusedName(const MainForm &form)
{
    return nameOf(form, GetFocus());
}

void verify(Shown &s, const scenarios::Expect &e)
{
    if (e.boxesEnabled || e.checked) {
        for (int i = 0; i < RaceCount; ++i) {
            CAPTURE(i);
            if (e.boxesEnabled)
                CHECK(bool(IsWindowEnabled(s.box(i))) == *e.boxesEnabled);
            if (e.checked)
                CHECK(s.checked(i) ==
                      (std::find(e.checked->begin(), e.checked->end(), i) != e.checked->end()));
        }
    }
    if (e.result) {
        const std::string expected = *e.result == "@essay" ? resourceFile("essay.txt") : *e.result;
        CHECK(utf8(s.result()) == expected);
        // The edit control shows the CR LF text as it stands.
        CHECK(utf8(windowText(item(s.form, controlIds::TextBox))) == expected);
    }
    if (e.focus)
        CHECK(focusedName(s.form) == *e.focus);
    DWORD start = 0, end = 0;
    SendMessageW(item(s.form, controlIds::TextBox), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    if (e.caretLine) {
        CHECK(start == end);
        const std::optional<std::u16string> line =
            scenarios::lineStartingAt(windowText(item(s.form, controlIds::TextBox)), start);
        CHECK(line.has_value());
        if (line)
            CHECK(utf8(*line) == *e.caretLine);
    }
    if (e.caretOffset) {
        CHECK(start == end);
        CHECK(start == *e.caretOffset);
    }
    if (e.focusBeforeGrey) {
        REQUIRE(!FocusLog::entries.empty());
        const auto &[window, boxesAvailable, shown] = FocusLog::entries.back();
        CHECK(nameOf(s.form, window) == *e.focusBeforeGrey);
        CHECK_MESSAGE(boxesAvailable, "the focus moved only after the boxes were greyed");
    }
}

// A control of the window by its design name, and its design rectangle;
// "MainForm" is the window itself.
std::pair<HWND, design::Rect> controlNamed(const MainForm &form, const std::string &name)
{
    if (name == "MainForm")
        return {form.hwnd(), {0, 0, design::ClientWidth, design::ClientHeight}};
    for (std::size_t i = 0; i < design::ControlCount; ++i) {
        const auto c = static_cast<design::Control>(i);
        if (name == design::controlName(c))
            return {item(form, controlIds::of(c)), design::controlRect(c)};
    }
    return {nullptr, {}};
}

TEST_CASE("the shared scenarios, with real input through the system's queue")
{
    for (const scenarios::Scenario &sc : scenarios::all()) {
        CAPTURE(sc.name);
        Shown s;
        int stepNumber = 0;
        for (const scenarios::Step &step : sc.steps) {
            ++stepNumber;
            CAPTURE(stepNumber);
            switch (step.kind) {
            case scenarios::Step::Kind::Click: {
                const auto [control, r] = controlNamed(s.form, step.target);
                REQUIRE(control);
                // A box near its indicator, where a person aims; the rest in
                // the middle.
                std::pair<int, int> at = step.target.starts_with("Check1_")
                                             ? std::pair{8, 12}
                                             : std::pair{r.width / 2, r.height / 2};
                if (step.at)
                    at = *step.at;
                s.click(control, at.first, at.second, step.count);
                break;
            }
            case scenarios::Step::Kind::Drag: {
                const HWND control = controlNamed(s.form, step.target).first;
                REQUIRE(control);
                s.drag(control, *step.at, step.to);
                break;
            }
            case scenarios::Step::Kind::Key: {
                bool shift = false;
                const WORD vk = keyNamed(step.target, shift);
                s.key(vk, shift);
                break;
            }
            case scenarios::Step::Kind::Window: {
                REQUIRE(step.target == "reactivate");
                const HWND other =
                    CreateWindowExW(0, L"STATIC", L"another program", WS_OVERLAPPEDWINDOW, 0, 0,
                                    200, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
                REQUIRE(other);
                ShowWindow(other, SW_SHOWNORMAL);
                SetForegroundWindow(other);
                CHECK(s.waitFor([&] { return GetForegroundWindow() == other; }));
                SetForegroundWindow(s.form.hwnd());
                CHECK(s.waitFor([&] { return GetForegroundWindow() == s.form.hwnd(); }));
                s.settle();
                DestroyWindow(other);
                s.settle();
                break;
            }
            case scenarios::Step::Kind::Expect:
                verify(s, step.expect);
                break;
            }
            REQUIRE_MESSAGE(IsWindow(s.form.hwnd()), "the window closed");
        }
    }
}

TEST_CASE("random use against the model")
{
    Model::Transcripts transcripts;
    for (const scenarios::Pair &p : scenarios::pairs())
        transcripts[static_cast<std::size_t>(p.first)][static_cast<std::size_t>(p.second)] =
            fromUtf8(p.transcript);
    wchar_t given[16]{};
    const unsigned seed = GetEnvironmentVariableW(L"NASLEDNIK_SEED", given, 16)
                              ? static_cast<unsigned>(std::wcstoul(given, nullptr, 10))
                              : GetTickCount();
    MESSAGE("seed " << seed << " (replay with NASLEDNIK_SEED=" << seed << ")");
    unsigned state = seed ? seed : 1;
    const auto bounded = [&](int n) {
        // xorshift32: the same sequence for the same seed on every machine.
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int>(state % static_cast<unsigned>(n));
    };
    constexpr int Sequences = 30;
    int actions = 0;
    for (int sequence = 0; sequence < Sequences; ++sequence) {
        Shown s;
        const std::array<const char *, 6> chain{"Text1_0",  "Check1_0", "Check1_1",
                                                "Check1_2", "Check1_3", "Command1_0"};
        Model model(s.result(), transcripts);
        std::string log;
        const int length = 1 + bounded(24);
        for (int step = 0; step < length; ++step, ++actions) {
            const int action = bounded(11);
            if (action < 6) {
                const int i = bounded(4);
                const int x = bounded(209), y = bounded(25);
                log += " click" + std::to_string(i) + "@" + std::to_string(x) + "," +
                       std::to_string(y);
                s.click(s.box(i), x, y);
                model.clickBox(i);
            } else if (action == 6) {
                log += " clear";
                s.clickClear();
                model.clickClear();
            } else if (action == 7) {
                log += " space";
                s.key(VK_SPACE);
                model.space();
            } else if (action == 8) {
                log += " enter";
                s.key(VK_RETURN);
                model.enter();
            } else if (action == 9) {
                log += " escape";
                s.key(VK_ESCAPE);
                model.escape();
            } else {
                log += " tab";
                s.key(VK_TAB);
                model.tab();
            }
            INFO("sequence " << sequence << ", actions:" << log);
            REQUIRE(IsWindow(s.form.hwnd()));
            for (int i = 0; i < RaceCount; ++i) {
                REQUIRE(bool(IsWindowEnabled(s.box(i))) == model.boxesEnabled());
                REQUIRE(s.checked(i) == model.checked[static_cast<std::size_t>(i)]);
            }
            REQUIRE(s.form.core().selection().ClickCount() == model.count());
            REQUIRE(utf8(s.result()) == utf8(model.result));
            REQUIRE(windowText(item(s.form, controlIds::TextBox)) == model.result);
            REQUIRE(focusedName(s.form) == chain[static_cast<std::size_t>(model.focus)]);
        }
    }
    MESSAGE(Sequences << " sequences, " << actions << " actions, all as the model expects");
}

TEST_CASE("the window operations behave as the logic needs")
{
    Shown s;
    WindowCore &form = s.form.core();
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
    CHECK(utf8(form.ResultText()) == transcript(1, 1));
    CHECK(utf8(windowText(item(s.form, controlIds::TextBox))) == transcript(1, 1));

    CHECK(utf8(form.RaceBoxCaption(3)) == scenarios::captions()[3]);
    // The result area gives back exactly what was set, every CR LF kept, and
    // the edit control itself shows it: an EDIT control keeps CR LF as it is.
    for (const char16_t *text : {u"a\r\nb", u"\r\n\r\nc\r\n", u"", u"one line"}) {
        form.SetResultText(text);
        CHECK(utf8(form.ResultText()) == utf8(text));
        CHECK(utf8(windowText(item(s.form, controlIds::TextBox))) == utf8(text));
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

        IAccessible *result = object(item(s.form, controlIds::TextBox));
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
            CHECK(name(box) == scenarios::captions()[static_cast<std::size_t>(i)]);
            CHECK((state(box) & STATE_SYSTEM_UNAVAILABLE) != 0);
            CHECK((state(box) & STATE_SYSTEM_FOCUSABLE) == 0);
            box->Release();
        }
        IAccessible *button = object(item(s.form, controlIds::ClearButton));
        CHECK(name(button) == "Чисти");
        CHECK((state(button) & STATE_SYSTEM_UNAVAILABLE) == 0);
        button->Release();

        // The window and the first box carry the description, through the
        // system's annotation service. Wine's service stores nothing
        // (E_NOTIMPL), so there the description cannot be read back; on
        // Windows it is checked.
        IAccPropServices *services = nullptr;
        const bool annotates =
            SUCCEEDED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IAccPropServices,
                                       reinterpret_cast<void **>(&services))) &&
            services->SetHwndPropStr(item(s.form, controlIds::Label),
                                     static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                     PROPID_ACC_DESCRIPTION, L"probe") == S_OK;
        if (services)
            services->Release();
        if (annotates) {
            const std::string guide = scenarios::guide();
            for (HWND described : {s.form.hwnd(), s.box(0)}) {
                IAccessible *acc = object(described);
                BSTR value = nullptr;
                acc->get_accDescription(self, &value);
                CHECK((value ? utf8(u16(value)) : std::string()) == guide);
                SysFreeString(value);
                acc->Release();
            }
        } else {
            MESSAGE("this system's IAccPropServices stores no annotations: the description is "
                    "not read back here");
        }
    }
    CoUninitialize();
}
