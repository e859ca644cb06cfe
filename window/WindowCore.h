#pragma once

#include "Design.h"
#include "ParentSelection.h"
#include "WindowControls.h"
#include "WindowSurface.h"

#include <functional>
#include <string>
#include <string_view>

// The window's behaviour, written once for every front end. It implements
// the window operations over a front end's primitives, owns the selection,
// and decides where the focus and the caret go: a screen reader reads the
// focused control and the line at the caret, so a blind student hears the
// verdict and the prompt as they appear.
class WindowCore : public WindowSurface
{
public:
    explicit WindowCore(WindowControls &controls) : m_controls(controls) {}
    WindowCore(const WindowCore &) = delete;
    WindowCore &operator=(const WindowCore &) = delete;

    // The window's load notification: the controls exist, the result area
    // shows its initial text, and no input has been taken yet.
    void load(const std::u16string &initialText);
    // The student changed box i's checked state (mouse, touch or keyboard);
    // the control has toggled it already.
    void raceBoxToggled(RaceIndex i);
    // The student pressed "Чисти".
    void clearPressed();

    const ParentSelection &selection() const { return m_selection; }

    void EnableRaceBox(RaceIndex i, bool enabled) override;
    void UncheckRaceBox(RaceIndex i) override;
    std::u16string RaceBoxCaption(RaceIndex i) const override;
    std::u16string ResultText() const override;
    void SetResultText(const std::u16string &text) override;

private:
    void showResult();
    void moveFocusToResultArea();

    WindowControls &m_controls;
    // The result area's text exactly as set: some controls turn CR LF into
    // line feeds of their own and do not give it back.
    std::u16string m_resultText;
    ParentSelection m_selection{*this};
};

// Where the caret goes in a text: the start of its last line (the one before
// a final line break). That is the verdict of a transcript and the prompt
// itself, the line a screen reader reads first.
std::size_t lastLineStart(std::u16string_view text);

// The same offset in the text with each CR LF counted as one line feed, for
// controls that keep their line breaks as one character.
std::size_t lineFeedOffset(std::u16string_view text, std::size_t offset);

// The caption: the site address, two blanks, the title.
std::u16string windowTitle();

// Where a window opens on a work area: the rectangle placed (width x height)
// centred, and on a work area too small for it with its top left corner at
// the work area's, so that the caption can be reached. Each front end places
// what it can size before the window is shown: the Win32 window its whole
// frame (the system tells the frame for a client area and a DPI), the Qt
// window its client area, around which the window manager puts a frame that
// Qt does not know until the window is shown (and a Wayland compositor
// places windows itself). Their tests check just that: the frame centred on
// Windows, the client area on Linux.
struct Point
{
    int x;
    int y;
};
Point placeWindow(const design::Rect &workArea, int width, int height);

// Where a window that has grown or shrunk where it stands goes: its top left
// kept, moved back just far enough to fit the work area, and where it is
// too large for it, at the work area's top left (the caption in reach).
Point keepOnWorkArea(const design::Rect &workArea, const design::Rect &window);

// The scale the window is drawn at, in percent of the design's size: the one
// the desktop asks for (Windows' DPI times its text size, Linux's screen
// scale times Xft.dpi), or, where the whole frame would then be larger than
// the work area of the monitor it is on, the largest whole percent below it
// at which the frame fits; never below the design's own size, 100 % (or
// the asked scale, if that is smaller). frameAt(percent) is the frame's size
// at a scale, as the platform adds its borders and caption; asked is the
// scale asked for, in percent, not always whole (120 dpi is 125 %, 110 dpi
// 114.6 %). fits says whether the asked scale was kept.
struct Size
{
    int width;
    int height;
};
struct FittingScale
{
    double percent;
    bool fits;
};
FittingScale fittingScale(double asked, const design::Rect &workArea,
                          const std::function<Size(double)> &frameAt);

// The system's text size, in percent, as Windows' settings offer it (100 to
// 225); a value outside that range is taken as the nearest end of it, and
// none at all as 100. The window scales by it as it scales by the DPI.
inline constexpr int TextScaleMin = 100;
inline constexpr int TextScaleMax = 225;
int textScalePercent(long value);

// What the page measures of the browser's window, in CSS pixels: the
// viewport, the window around it, the device pixels to a CSS pixel, the
// screen's width in device pixels, and the text's size against the size the
// design's window gives it in this viewport (above 1 where the student's
// text size or minimum font size makes it larger): as the browser computes
// it (a text-only zoom shows there) and as it draws it (a minimum font size
// may show only there, and hinting makes small text up to some 5 % wider
// than its size says).
struct PageView
{
    double width;
    double height;
    double outerWidth;
    double outerHeight;
    double pixelRatio;
    double screenPixels;
    double textScale;
    double drawnTextScale;
};

// The layout the page shows: the design's window filling the viewport (unit:
// CSS pixels to a design pixel), or the one column (design::ColumnOrder) at
// the unit the design would have unzoomed, so that the browser's zoom makes
// it that much larger, and never so small that a box is under the target
// size. A browser says nothing of its zoom. Chromium's shows as the window's
// size over the viewport's, in both directions, and in the device pixel
// ratio alike (a panel beside the page or a tool bar above it leaves one of
// them near 1, and a screen's own scale leaves the window's size alone).
// WebKit's leaves the device pixel ratio alone: its zoom shows as a
// viewport smaller, in both directions, than the window's size less the
// room its frame and tool bars took when the page opened (start), which a
// resize of the window keeps. Firefox zooms its window's size with the
// page, and its screen's width too: its zoom shows as a device pixel ratio
// that changed on the same screen (as many device pixels wide) since the
// page opened.
struct PageLayout
{
    bool column;
    double unit;
    double zoom;
};
PageLayout pageLayout(const PageView &view, const PageView &start);
