#pragma once

#include "RaceCatalogue.h"

#include <array>

// The window's design data, shared by both front ends: the client area, the
// controls' rectangles, colours and captions. Rectangles are in 96 dpi pixels
// (15 twips each) relative to the client area; each front end scales them to
// its screen.
namespace design {

struct Rect
{
    int x;
    int y;
    int width;
    int height;
};

struct Colour
{
    unsigned char red;
    unsigned char green;
    unsigned char blue;
};

inline constexpr int ClientWidth = 461;
inline constexpr int ClientHeight = 345;

// After the site address and two blanks.
inline constexpr char16_t Title[] = u"Биология - раси, наследници";

inline constexpr char16_t FontFamily[] = u"Times New Roman";
inline constexpr int FontPointSize = 12;

inline constexpr Colour WindowColour{0xC0, 0xC0, 0xFF};
inline constexpr Colour LabelColour{0xFF, 0xC0, 0x80};
inline constexpr Colour RaceBoxColour{0x80, 0xFF, 0x80};
inline constexpr Colour ClearButtonColour{0xFF, 0x00, 0x00};

inline constexpr char16_t LabelCaption[] = u"Биология - наследник от смесени раси";
inline constexpr Rect LabelRect{64, 0, 305, 25};

// In catalogue order: element i of Check1 is race i.
inline constexpr std::array<const char16_t *, RaceCount> RaceCaptions{
    u"европеидна раса",
    u"монголоидна раса",
    u"негроидна раса",
    u"коренна американска раса",
};
constexpr Rect raceBoxRect(int i)
{
    return {32, 48 + 32 * i, 209, 25};
}

inline constexpr char16_t ClearCaption[] = u"Чисти";
inline constexpr Rect ClearButtonRect{344, 72, 97, 25};

// Text1 element 0 is the result area, element 1 holds the saying.
inline constexpr std::array<Rect, 2> TextRects{{{8, 176, 449, 161}, {40, 216, 449, 121}}};

// What a screen reader calls the two text boxes, which show no caption.
inline constexpr std::array<const char16_t *, 2> TextNames{u"Резултат", u"Мисъл"};

// What a screen reader says of the first race box and of the window, for a
// student who cannot see the layout: what to do and where the answer appears.
inline constexpr char16_t Guide[] =
    u"Отбележете расата на първия родител, после на втория. Отговорът се появява в полето "
    u"„Резултат“. Бутонът „Чисти“ започва нов избор.";

} // namespace design
