#pragma once

#include "Design.h"

#include <windows.h>

#include <commctrl.h>

// What the window draws itself, in device pixels, as Qt keeps its painting
// in its widget classes: the four race boxes, Чисти and the focus rings. The
// window procedure hands each its colours, brush, font and scale; nothing
// here keeps state or decides about the lesson.
namespace drawing {

// The colours the window is drawn in: the design's, or the system's own
// while the student has high contrast on (system).
struct Colours
{
    bool system = false;
    COLORREF window = 0;
    COLORREF label = 0;
    COLORREF raceBox = 0;
    COLORREF text = 0;          // the label's and the boxes' captions (system colours only)
    COLORREF windowText = 0;    // the result area's focus ring, on the window
    COLORREF indicatorFace = 0; // a locked box's
    COLORREF field = 0;         // an enabled box's indicator face
    COLORREF locked = 0;
    COLORREF buttonFace = 0;
    COLORREF buttonText = 0;
    COLORREF buttonLight = 0;
    COLORREF buttonDark = 0;
};

// The window's scale, device pixels to a design pixel as a fraction: the
// DPI times the system's text size (dpi x percent / 9600), or a whole
// percent of its own where that would not fit the screen (fittingScale).
struct Scale
{
    int numerator = USER_DEFAULT_SCREEN_DPI * 100;
    int denominator = USER_DEFAULT_SCREEN_DPI * 100;

    static Scale of(int dpi, int textScale)
    {
        return {dpi * textScale, USER_DEFAULT_SCREEN_DPI * 100};
    }
    static Scale percent(int percent) { return {percent, 100}; }
    double factor() const { return static_cast<double>(numerator) / denominator; }
    // Design pixels in device pixels.
    int px(int designPixels) const { return MulDiv(designPixels, numerator, denominator); }
    // A font of this many points, in device pixels (96 of them to 72 points
    // at the design's size).
    int fontHeight(int points) const
    {
        return MulDiv(points * USER_DEFAULT_SCREEN_DPI, numerator, 72 * denominator);
    }
    // The focus rings' line.
    int ringLine() const { return design::focusRingLine(factor()); }
    friend bool operator==(const Scale &, const Scale &) = default;
};

// The rectangle whose outermost pixels are a ring's line around (or inside)
// an edge (design::focusRingRect).
RECT ringRect(const RECT &edge, int offset, int line);

// The window's focus ring along the inside of `ring`.
void focusRing(HDC dc, const RECT &ring, int line, COLORREF colour);

// Чисти, owner-drawn: push buttons draw their face in the system's colour
// whatever WM_CTLCOLORBTN says.
void clearButton(const DRAWITEMSTRUCT &item, const Colours &colours, HBRUSH face, HFONT font,
                 const Scale &scale);

// A race box, in NM_CUSTOMDRAW's prepaint; what the window procedure returns.
LRESULT raceBox(const NMCUSTOMDRAW &draw, const Colours &colours, HBRUSH fill, HFONT font,
                const Scale &scale);

} // namespace drawing
