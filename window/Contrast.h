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
inline unsigned readableText(unsigned fill, unsigned text)
{
    if (ratio(text, fill) >= design::LockedTextContrast)
        return text;
    return ratio(0x000000, fill) >= ratio(0xFFFFFF, fill) ? 0x000000 : 0xFFFFFF;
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
