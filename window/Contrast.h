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

} // namespace contrast
