#pragma once

#include "Design.h"

#include <algorithm>
#include <cmath>

// WCAG 2 relative luminance and contrast ratio of colours given as 0xRRGGBB.
namespace contrast {

inline double luminance(unsigned rgb)
{
    const auto channel = [](unsigned v) {
        const double x = v / 255.0;
        return x <= 0.04045 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel((rgb >> 16) & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel(rgb & 0xFF);
}

inline double ratio(unsigned a, unsigned b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Whether a platform's palette, its window colour and its window text (as
// 0xRRGGBB), is a high-contrast one.
inline bool isHighContrast(unsigned window, unsigned windowText)
{
    return ratio(window, windowText) >= design::HighContrastRatio;
}

// The text colour for a caption on one of the design's colours: the
// platform's where it reads there at body text's contrast, black or white
// (whichever reads better) where it does not (a dark theme's light text on
// the design's light green or orange).
inline unsigned blackOrWhite(unsigned on)
{
    return ratio(0x000000, on) >= ratio(0xFFFFFF, on) ? 0x000000 : 0xFFFFFF;
}

inline unsigned readableText(unsigned fill, unsigned text)
{
    return ratio(text, fill) >= design::LockedTextContrast ? text : blackOrWhite(fill);
}

// A check box's indicator on the box's fill, as 0xRRGGBB: its face, its tick
// and the line around it, each seen in any palette (WCAG's 3:1 for what shows
// a control and its state). The face is the platform's (its base); the tick
// the platform's text colour where that stands on the face, else black or
// white; the line the tick's colour where that stands on the fill, else black
// or white (a white face on the design's light green is all but lost without
// it, and a dark theme's light tick on its dark face is lost on the green).
struct IndicatorLook
{
    unsigned face;
    unsigned tick;
    unsigned line;
};

inline IndicatorLook indicatorLook(unsigned fill, unsigned face, unsigned tick)
{
    if (ratio(tick, face) < design::GraphicContrast)
        tick = blackOrWhite(face);
    const unsigned line = ratio(tick, fill) >= design::GraphicContrast ? tick : blackOrWhite(fill);
    return {face, tick, line};
}

// A locked box's: the fill itself inside, the tick and the line in the locked
// colour, which stands on the fill at body text's contrast (lockedColour).
inline IndicatorLook lockedIndicatorLook(unsigned fill, unsigned locked)
{
    return {fill, locked, locked};
}

// The colour a locked box's caption, tick and indicator line are drawn in on
// a system's window: its grey text where that reaches the locked text's
// contrast, and otherwise the window text blended into the window colour the
// least that reaches it.
inline unsigned lockedColour(unsigned window, unsigned windowText, unsigned grayText)
{
    if (ratio(grayText, window) >= design::LockedTextContrast)
        return grayText;
    const auto blend = [&](int step) {
        unsigned out = 0;
        for (int shift : {16, 8, 0}) {
            const int w = static_cast<int>((window >> shift) & 0xFF);
            const int t = static_cast<int>((windowText >> shift) & 0xFF);
            out |= static_cast<unsigned>(w + (t - w) * step / 255) << shift;
        }
        return out;
    };
    for (int step = 0; step < 255; ++step)
        if (ratio(blend(step), window) >= design::LockedTextContrast)
            return blend(step);
    return windowText;
}

} // namespace contrast
