#include "Drawing.h"

#include <iterator>

namespace drawing {

RECT ringRect(const RECT &edge, int offset, int line)
{
    const design::Rect r = design::focusRingRect(
        {edge.left, edge.top, edge.right - edge.left, edge.bottom - edge.top}, offset, line);
    return {r.x, r.y, r.x + r.width, r.y + r.height};
}

// The window's focus ring: a dotted line `line` pixels wide, a dot and a gap
// of its width in turn, in one colour, along the inside of `ring`.
// DrawFocusRect's ring is an inversion of what lies under it, which on a
// mid-tone face can stand at under 3:1.
void focusRing(HDC dc, const RECT &ring, int line, COLORREF colour)
{
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    SetDCBrushColor(dc, colour);
    const auto brush = static_cast<HBRUSH>(GetStockObject(DC_BRUSH));
    const auto dot = [&](int x, int y) {
        const RECT r{x, y, x + line, y + line};
        FillRect(dc, &r, brush);
    };
    for (int x = ring.left; x + line <= ring.right; x += 2 * line) {
        dot(x, ring.top);
        dot(x, ring.bottom - line);
    }
    for (int y = ring.top; y + line <= ring.bottom; y += 2 * line) {
        dot(ring.left, y);
        dot(ring.right - line, y);
    }
    SelectObject(dc, oldBrush);
}

void clearButton(const DRAWITEMSTRUCT &item, const Colours &colours, HBRUSH face, HFONT font,
                 const Scale &scale)
{
    const HDC dc = item.hDC;
    const RECT r = item.rcItem;
    const bool pressed = item.itemState & ODS_SELECTED;
    FillRect(dc, &r, face);

    // A bevel in lighter and darker shades of the face, raised, or sunken
    // while pressed (in high contrast, lines in the button's text colour).
    const design::ButtonLook &look = design::ClearButtonLook;
    const COLORREF light = colours.buttonLight;
    const COLORREF dark = colours.buttonDark;
    const COLORREF topLeft = pressed ? dark : light;
    const COLORREF bottomRight = pressed ? light : dark;
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    const int edge = scale.px(look.bevel);
    const auto fill = [dc](int left, int top, int right, int bottom, COLORREF c) {
        SetDCBrushColor(dc, c);
        const RECT part{left, top, right, bottom};
        FillRect(dc, &part, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    };
    fill(r.left, r.top, r.right, r.top + edge, topLeft);
    fill(r.left, r.top, r.left + edge, r.bottom, topLeft);
    for (int k = 0; k < edge; ++k) {
        fill(r.left + k, r.bottom - 1 - k, r.right, r.bottom - k, bottomRight);
        fill(r.right - 1 - k, r.top + k, r.right - k, r.bottom, bottomRight);
    }
    SelectObject(dc, oldBrush);

    wchar_t caption[32]{};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    RECT text = r;
    if (pressed)
        OffsetRect(&text, scale.px(look.pressOffset), scale.px(look.pressOffset));
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colours.buttonText);
    DrawTextW(dc, caption, -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    // Inside the bevel, in the caption's colour, on the face.
    if (item.itemState & ODS_FOCUS) {
        const int line = scale.ringLine();
        focusRing(dc, ringRect(r, scale.px(design::FocusRing.buttonOffset), line), line,
                  colours.buttonText);
    }
}

LRESULT raceBox(const NMCUSTOMDRAW &draw, const Colours &colours, HBRUSH fill, HFONT font,
                const Scale &scale)
{
    // Every box is drawn here, as the page draws its own: the system's
    // focus ring is an inversion of what lies under it (at under 3:1 on
    // anti-aliased text), and its grey for a locked box is hard to read on
    // the green. A locked box shows the chosen pair in the design's locked
    // grey (in high contrast, the system's); an enabled one is in the
    // window's text colour, with the window's focus ring around its caption
    // when it has the focus (the indicator stands at the box's very edge).
    if (draw.dwDrawStage != CDDS_PREPAINT)
        return CDRF_DODEFAULT;
    const HWND box = draw.hdr.hwndFrom;
    const HDC dc = draw.hdc;
    const RECT r = draw.rc;
    const int side = scale.px(design::IndicatorSide);
    const RECT indicator{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
                         r.top + (r.bottom - r.top - side) / 2 + side};
    const bool enabled = IsWindowEnabled(box);
    const COLORREF ink = enabled ? colours.windowText : colours.locked;
    const int u = scale.ringLine();
    FillRect(dc, &r, fill);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(DC_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(DC_PEN));
    SetDCBrushColor(dc, enabled ? colours.field : colours.indicatorFace);
    SetDCPenColor(dc, ink);
    Rectangle(dc, indicator.left, indicator.top, indicator.right, indicator.bottom);
    if (SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        // The tick, two strokes as thick as the DPI allows.
        for (int t = 0; t < 2 * u; ++t) {
            POINT tick[design::TickPoints.size()];
            for (std::size_t k = 0; k < design::TickPoints.size(); ++k)
                tick[k] = {indicator.left + design::TickPoints[k].x * u,
                           indicator.top + design::TickPoints[k].y * u + t};
            Polyline(dc, tick, static_cast<int>(design::TickPoints.size()));
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);

    wchar_t caption[64]{};
    GetWindowTextW(box, caption, static_cast<int>(std::size(caption)));
    RECT text = r;
    text.left = indicator.right + scale.px(4);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    DrawTextW(dc, caption, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);

    if (enabled && GetFocus() == box) {
        const design::Rect ring =
            design::captionRingRect({r.left, r.top, r.right - r.left, r.bottom - r.top}, side, u);
        focusRing(dc, {ring.x, ring.y, ring.x + ring.width, ring.y + ring.height}, u, ink);
    }
    return CDRF_SKIPDEFAULT;
}

} // namespace drawing
