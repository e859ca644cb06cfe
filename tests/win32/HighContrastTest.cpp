// The Win32 window under the system's high contrast and changing system
// colours, read back from the screen under Wine.
//
// Wine keeps no high-contrast setting (SPI_GETHIGHCONTRAST reads "off"
// whatever is set, and SPI_SETHIGHCONTRAST fails), so this program answers
// the window's one question about it itself: it defines highContrastAsked(),
// which the window's library keeps in a file of its own, and the linker takes
// this definition in place of the library's. Everything else is the window as
// it ships, and the test does what Windows does when a student turns a
// contrast theme on or off: the system colours change (SetSysColors, which
// tells every window with WM_SYSCOLORCHANGE) and every window hears of the
// setting (WM_SETTINGCHANGE with SPI_SETHIGHCONTRAST). Each of those messages,
// and WM_THEMECHANGED, is also sent alone, the others kept from the window.
#define DOCTEST_CONFIG_IMPLEMENT_WITH_MAIN
#include "doctest.h"

#include "HighContrast.h"
#include "WindowDriver.h"

#include <array>
#include <map>

using namespace driver;

namespace {

bool contrastOn = false;

// The system colours a contrast theme sets, each role its own colour here so
// that the screen shows which role each part of the window is drawn in.
struct Theme
{
    COLORREF window, windowText, buttonFace, buttonText, grayText;
};
constexpr Theme Dark{RGB(0, 0, 0), RGB(255, 255, 255), RGB(0x20, 0x20, 0x20), RGB(255, 255, 0),
                     RGB(0x3F, 0xF2, 0x3F)};
constexpr Theme Light{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0xE0, 0xE0, 0xE0), RGB(0, 0, 0x80),
                      RGB(0x60, 0, 0)};

constexpr std::array<int, 5> Roles{COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_BTNFACE, COLOR_BTNTEXT,
                                   COLOR_GRAYTEXT};

void setColours(const Theme &t)
{
    const std::array<COLORREF, 5> values{t.window, t.windowText, t.buttonFace, t.buttonText,
                                         t.grayText};
    REQUIRE(SetSysColors(static_cast<int>(Roles.size()), Roles.data(), values.data()));
}

Theme current()
{
    return {GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE),
            GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_GRAYTEXT)};
}

// The system's colours as they were, and high contrast off, put back however
// the test ends.
struct SavedColours
{
    Theme saved = current();
    SavedColours() { contrastOn = false; }
    SavedColours(const SavedColours &) = delete;
    SavedColours &operator=(const SavedColours &) = delete;
    ~SavedColours()
    {
        contrastOn = false;
        const std::array<COLORREF, 5> values{saved.window, saved.windowText, saved.buttonFace,
                                             saved.buttonText, saved.grayText};
        SetSysColors(static_cast<int>(Roles.size()), Roles.data(), values.data());
    }
};

// High contrast turned on (with the theme's colours) or off, as the system
// tells every window.
void switchContrast(Shown &s, bool on, const Theme *theme)
{
    contrastOn = on;
    if (theme)
        setColours(*theme);
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST, 0, SMTO_ABORTIFHUNG,
                        2000, &ignored);
    s.pump();
}

unsigned rgbOf(COLORREF c)
{
    return (unsigned(GetRValue(c)) << 16) | (unsigned(GetGValue(c)) << 8) | GetBValue(c);
}

// How many pixels of the control are exactly this colour.
int count(const Capture &c, COLORREF colour, int fromX = 0)
{
    int n = 0;
    for (int y = 0; y < c.height; ++y)
        for (int x = fromX; x < c.width; ++x)
            n += c.at(x, y) == rgbOf(colour);
    return n;
}

// The label, a box and Чисти each show their caption in the theme's colour
// for it on the theme's background, and no colour of the design.
void checkUnlocked(Shown &s, const Theme &t)
{
    const std::map<std::string, COLORREF> role{{"window", t.window},
                                               {"label", t.window},
                                               {"raceBox", t.window},
                                               {"clearButton", t.buttonFace}};
    for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
        CAPTURE(p.where);
        CHECK(hex(s.pixel(p.x, p.y)) == hex(role.at(p.colourName)));
    }
    const int indicator = s.px(20);
    CHECK(count(capture(item(s.form, controlIds::Label)), t.windowText) >= 20);
    for (int i = 0; i < RaceCount; ++i) {
        CAPTURE(i);
        CHECK(count(capture(s.box(i)), t.windowText, indicator) >= 20);
    }
    CHECK(count(capture(item(s.form, controlIds::ClearButton)), t.buttonText) >= 20);
}

// Locked: the captions, and the tick of a picked box, in the grey-text
// colour, and no longer in the text colour.
void checkLocked(Shown &s, const Theme &t)
{
    const int indicator = s.px(20);
    for (int i = 0; i < RaceCount; ++i) {
        CAPTURE(i);
        const Capture c = capture(s.box(i));
        CHECK(count(c, t.grayText, indicator) >= 20);
        CHECK(count(c, t.windowText, indicator) == 0);
    }
    // Inside the indicator, left of the captions (which differ).
    const Capture picked = capture(s.box(0)), unpicked = capture(s.box(1));
    int tick = 0, grey = 0;
    for (int y = 0; y < picked.height; ++y)
        for (int x = 0; x <= s.px(design::IndicatorSide); ++x)
            if (picked.at(x, y) != unpicked.at(x, y)) {
                ++tick;
                grey += picked.at(x, y) == rgbOf(t.grayText);
            }
    CHECK(tick >= 10);
    CHECK(grey == tick);
}

} // namespace

bool highContrastAsked()
{
    return contrastOn;
}

TEST_CASE("high contrast turned on and off while the window is open")
{
    SavedColours saved;
    Shown s;
    for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
        CAPTURE(p.where);
        CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
    }

    SUBCASE("on: the system's colours at once, locked boxes in its grey text")
    {
        switchContrast(s, true, &Dark);
        checkUnlocked(s, Dark);
        s.clickBox(0);
        s.clickBox(2);
        s.verifyBoxes(false, {0, 2});
        checkLocked(s, Dark);
        CHECK(hex(s.pixel(352, 84)) == hex(Dark.buttonFace));

        // Another theme chosen while high contrast stays on: the system's
        // colours change and nothing else is said.
        setColours(Light);
        s.pump();
        checkLocked(s, Light);
        CHECK(hex(s.pixel(4, 4)) == hex(Light.window));
        CHECK(hex(s.pixel(352, 84)) == hex(Light.buttonFace));
        s.clickClear();
        checkUnlocked(s, Light);
    }
    SUBCASE("off again: the design's colours, the design's locked grey")
    {
        switchContrast(s, true, &Dark);
        switchContrast(s, false, &saved.saved);
        for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
            CAPTURE(p.where);
            CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
        }
        // The captions in the window's text colour again, none left in the
        // contrast theme's.
        for (int i = 0; i < 4; ++i) {
            CAPTURE(i);
            const Capture box = capture(s.box(i));
            CHECK(count(box, Dark.windowText, s.px(20)) == 0);
            CHECK(count(box, saved.saved.windowText, s.px(20)) >= 20);
        }
        s.clickBox(0);
        s.clickBox(2);
        const design::Colour &locked = design::LockedCaptionColour;
        const COLORREF grey = RGB(locked.red, locked.green, locked.blue);
        CHECK(count(capture(s.box(1)), grey, s.px(20)) >= 20);
    }
}

// Each switch makes new brushes and colours; twenty leave the memory and the
// GDI objects as they were, and the window as the design draws it.
TEST_CASE("twenty high-contrast switches leave memory and GDI objects flat")
{
    SavedColours saved;
    Shown s;
    checkFlat(s, "high contrast on and off", 20,
              [&](int i) { switchContrast(s, i % 2 == 0, i % 2 == 0 ? &Dark : &saved.saved); });
    for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
        CAPTURE(p.where);
        CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
    }
}

namespace {

// What the system tells every window, one message at a time: each alone must
// be enough, whatever else Windows sends with it.
void broadcast(Shown &s, UINT message, WPARAM wParam)
{
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(HWND_BROADCAST, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &ignored);
    s.pump();
}

// While it lives, the window does not hear WM_SYSCOLORCHANGE: the system's
// colours then change unannounced, as far as the window knows.
struct SysColourChangeUnheard
{
    static inline WNDPROC original = nullptr;
    HWND hwnd;
    explicit SysColourChangeUnheard(HWND h) : hwnd(h)
    {
        original = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
            hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&SysColourChangeUnheard::proc)));
    }
    SysColourChangeUnheard(const SysColourChangeUnheard &) = delete;
    SysColourChangeUnheard &operator=(const SysColourChangeUnheard &) = delete;
    ~SysColourChangeUnheard()
    {
        SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    }
    static LRESULT CALLBACK proc(HWND h, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_SYSCOLORCHANGE)
            return 0;
        return CallWindowProcW(original, h, message, wParam, lParam);
    }
};

} // namespace

TEST_CASE("each message Windows sends is followed by itself")
{
    SavedColours saved;
    Shown s;
    SUBCASE("WM_SETTINGCHANGE alone turns high contrast on and off")
    {
        {
            // The theme's colours first, heard while high contrast is still
            // off: the window keeps the design's.
            SysColourChangeUnheard unheard(s.form.hwnd());
            setColours(Dark);
            s.pump();
        }
        CHECK(hex(s.pixel(4, 4)) == hex(rgb(scenarios::colour("window"))));
        contrastOn = true;
        broadcast(s, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST);
        checkUnlocked(s, Dark);
        contrastOn = false;
        broadcast(s, WM_SETTINGCHANGE, SPI_SETHIGHCONTRAST);
        for (const scenarios::ColourPoint &p : scenarios::colourPoints()) {
            CAPTURE(p.where);
            CHECK(hex(s.pixel(p.x, p.y)) == hex(rgb(p.colour)));
        }
    }
    SUBCASE("WM_THEMECHANGED alone brings another theme's colours")
    {
        switchContrast(s, true, &Dark);
        checkUnlocked(s, Dark);
        {
            SysColourChangeUnheard unheard(s.form.hwnd());
            setColours(Light);
            s.pump();
        }
        // Unheard, the window still shows the old theme ...
        CHECK(hex(s.pixel(4, 4)) == hex(Dark.window));
        // ... until the theme change is told.
        broadcast(s, WM_THEMECHANGED, 0);
        checkUnlocked(s, Light);
    }
}

TEST_CASE("without high contrast, a change of the system's colours is drawn at once")
{
    SavedColours saved;
    Shown s;
    // Чисти's caption is in the system's button-text colour on the design's red.
    const COLORREF white = RGB(255, 255, 255);
    const HWND clear = item(s.form, controlIds::ClearButton);
    CHECK(count(capture(clear), white) == 0);
    const int role = COLOR_BTNTEXT;
    REQUIRE(SetSysColors(1, &role, &white));
    s.pump();
    CHECK(count(capture(clear), white) >= 20);
    CHECK(hex(s.pixel(352, 84)) == hex(rgb(scenarios::colour("clearButton"))));
}

TEST_CASE("a theme whose grey text is its window colour: the locked boxes stay in sight")
{
    SavedColours saved;
    Shown s;
    Theme flat = Dark;
    flat.grayText = flat.window;
    switchContrast(s, true, &flat);
    s.clickBox(0);
    s.clickBox(2);
    s.verifyBoxes(false, {0, 2});
    const unsigned window = rgbOf(flat.window);
    const int indicator = s.px(20);
    for (int i = 0; i < RaceCount; ++i) {
        CAPTURE(i);
        const Capture c = capture(s.box(i));
        int caption = 0, frame = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const double ratio = contrastOf(c.at(x, y), window);
                if (x >= indicator)
                    caption += ratio >= wcag::BodyText;
                else
                    frame += ratio >= wcag::Graphic;
            }
        CHECK(caption >= 20);
        CHECK(frame >= s.px(design::IndicatorSide) * 2);
    }
}

TEST_CASE("every focus ring stands at 3:1 on what it lies on")
{
    const auto rgbHex = [](unsigned v) {
        char text[8];
        std::snprintf(text, sizeof text, "#%06X", v);
        return std::string(text);
    };
    SavedColours saved;
    Shown s;
    const HWND result = item(s.form, controlIds::TextBox);
    const HWND clear = item(s.form, controlIds::ClearButton);
    struct Ring
    {
        const char *name;
        HWND control, previous; // Tab comes from previous (Shift+Tab to the result area)
    };
    const Ring rings[] = {{"Check1_0", s.box(0), result},
                          {"Command1_0", clear, s.box(3)},
                          {"Text1_0", result, s.box(0)}};
    const auto measure = [&](const char *colours) {
        for (const Ring &r : rings) {
            const std::string where = std::string(colours) + " colours, " + r.name;
            CAPTURE(where);
            SetFocus(r.previous);
            s.pump();
            const int outset = s.px(5);
            const Capture without = capture(r.control, outset);
            s.key(VK_TAB, r.control == result);
            REQUIRE(GetFocus() == r.control);
            s.pump();
            const Capture with = capture(r.control, outset);
            int ring = 0, weak = 0;
            double weakest = 21;
            std::string weakAt;
            for (int y = 0; y < with.height; ++y)
                for (int x = 0; x < with.width; ++x) {
                    // The caret inside the field is not its ring.
                    const bool inside = x >= outset && y >= outset && x < with.width - outset &&
                                        y < with.height - outset;
                    if ((r.control == result && inside) || with.at(x, y) == without.at(x, y))
                        continue;
                    ++ring;
                    const double c = contrastOf(with.at(x, y), without.at(x, y));
                    weakest = std::min(weakest, c);
                    if (c < wcag::Graphic) {
                        ++weak;
                        weakAt += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                  rgbHex(with.at(x, y)) + " on " + rgbHex(without.at(x, y));
                    }
                }
            CAPTURE(weakest);
            CAPTURE(weakAt);
            CHECK(ring >= 20);
            CHECK(weak == 0);
        }
    };
    measure("the design's");
    switchContrast(s, true, &Dark);
    measure("high contrast");
}
