#pragma once

#include "RaceCatalogue.h"

#include <array>
#include <cstddef>

// The window's design data, shared by every front end: the client area, the
// controls with their names, rectangles, colours, captions and tab order, the
// title and what a screen reader says. Rectangles are in 96 dpi pixels (15
// twips each) relative to the client area; each front end scales them to its
// screen.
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

// After the site address and two blanks (windowTitle() puts them together).
inline constexpr char16_t Title[] = u"Биология - раси, наследници";

inline constexpr char16_t FontFamily[] = u"Times New Roman";
// What stands in for it where it is not installed: the same metrics, with
// the Cyrillic glyphs (Debian's fonts-liberation2).
inline constexpr char16_t FallbackFontFamily[] = u"Liberation Serif";
inline constexpr int FontPointSize = 12;

inline constexpr Colour WindowColour{0xC0, 0xC0, 0xFF};
inline constexpr Colour LabelColour{0xFF, 0xC0, 0x80};
inline constexpr Colour RaceBoxColour{0x80, 0xFF, 0x80};
inline constexpr Colour ClearButtonColour{0xFF, 0x00, 0x00};
// The caption and tick of a locked race box. Locked boxes show the chosen
// pair, so they must stay readable: #5A5A5A on the green is 5.4:1 (WCAG 2),
// above the 4.5:1 of body text, and still plainly grey beside the black of
// an enabled box (16.5:1). The toolkits' own greys on that green reach 1.5:1
// to 3.2:1.
inline constexpr Colour LockedCaptionColour{0x5A, 0x5A, 0x5A};

// When the student has asked the system for high contrast, the window is
// drawn in the system's own colours, named here by the roles every platform
// gives them (Windows' GetSysColor indices, a Qt palette's roles, CSS's
// system colours): no colour of the design is kept, and what the design
// tells apart by colour stays apart.
enum class SystemColour { Window, WindowText, ButtonFace, ButtonText, GrayText };
struct HighContrastColours
{
    SystemColour window;        // the window's background, the label's, the boxes'
    SystemColour text;          // the captions, an enabled box's tick and indicator line
    SystemColour indicatorFace; // inside a box's indicator
    SystemColour locked;        // a locked box's caption, tick and indicator's line
    SystemColour buttonFace;    // Чисти
    SystemColour buttonText;    // its caption and its bevel's lines
};
// A focus ring is drawn in the text colour of what it lies on (a box's ring
// on the window, Чисти's on the button's face): the system keeps those pairs
// apart, which its highlight colour on a button's face is not (Firefox's
// palette gives 2.8:1).
inline constexpr HighContrastColours HighContrast{
    SystemColour::Window,   SystemColour::WindowText, SystemColour::Window,
    SystemColour::GrayText, SystemColour::ButtonFace, SystemColour::ButtonText};

// A locked box's caption stands at least at body text's contrast on the
// window, its tick and indicator line at least at a graphic's (WCAG 2). A
// system's grey text that falls short (Qt derives the disabled colours of a
// black-and-white KDE scheme as the window colour itself, 1:1) is replaced by
// the window text blended into the window just far enough to reach it: still
// plainly greyer than an enabled box's caption.
inline constexpr double LockedTextContrast = 4.5;
inline constexpr double GraphicContrast = 3.0;

// A focus ring: a one-pixel dotted line, alternate pixels, in the text colour
// of what it lies on, so it stands at the contrast that pair has (in the
// design's colours and the system's alike): a box's ring on the box's face
// (around its indicator on the page, around its caption on the desktops:
// captionRingRect), Чисти's inside its bevel on the button's face, the
// result area's around the field on the window. In design pixels, from the
// indicator's or the control's edge to the ring's line: out (a positive
// offset) or in (a negative one).
struct FocusRingLook
{
    int indicatorOffset;
    int buttonOffset;
    int fieldOffset;
};
inline constexpr FocusRingLook FocusRing{2, -4, 2};

// The ring's line, and its dots and gaps, in device pixels at a scale (device
// pixels to a design pixel): one at the design's size, and as thick as any
// other line of the window where it is drawn larger, to the nearest pixel.
constexpr int focusRingLine(double scale)
{
    const int line = static_cast<int>(scale + 0.5);
    return line < 1 ? 1 : line;
}

// A box's ring where the platform puts the indicator at the box's very edge
// (the desktops' check boxes), leaving no room around it: around the
// caption instead, from just right of the indicator to the box's far side,
// a line in from its top and bottom; on the box's face all the same.
constexpr Rect captionRingRect(Rect box, int indicatorSide, int line = 1)
{
    return {box.x + indicatorSide + line, box.y + line, box.width - indicatorSide - 2 * line,
            box.height - 2 * line};
}

// The rectangle whose outermost pixels are the ring's line, for an edge's
// rectangle, an offset and the line's width (all scaled alike).
constexpr Rect focusRingRect(Rect edge, int offset, int line = 1)
{
    const int d = offset > 0 ? offset + line : offset;
    return {edge.x - d, edge.y - d, edge.width + 2 * d, edge.height + 2 * d};
}

// Where a platform says high contrast only through the palette it gives a
// program (Qt on Linux), a palette whose window text stands at this contrast
// or more on its window is taken for a high-contrast one: the contrast themes
// of Windows and GNOME's HighContrast are black and white (21:1), the
// ordinary themes stay well below (GNOME's Adwaita 11.6:1, KDE's Breeze
// 13.4:1 and Breeze Dark 10.7:1), and so does the light palette Qt gives
// where the platform gives none (18.3:1).
inline constexpr double HighContrastRatio = 19.0;

// How "Чисти" is drawn in its colour, the same by every front end, in design
// pixels: a bevel in a lighter and a darker shade of the face, raised, and
// sunken while the button is held down, when its caption moves down and
// right; its focus ring (FocusRing) inside the bevel.
struct ButtonLook
{
    int bevel;
    int pressOffset;
};
inline constexpr ButtonLook ClearButtonLook{2, 1};

// The bevel's shades: halfway to white, and half the face.
constexpr Colour lighter(Colour c)
{
    const auto up = [](unsigned char v) { return static_cast<unsigned char>(v + (255 - v) / 2); };
    return {up(c.red), up(c.green), up(c.blue)};
}
constexpr Colour darker(Colour c)
{
    return {static_cast<unsigned char>(c.red / 2), static_cast<unsigned char>(c.green / 2),
            static_cast<unsigned char>(c.blue / 2)};
}

// The tick in a check box's 13-pixel indicator, where a front end draws it
// itself (the locked boxes on Windows, every box on the page): a polyline two
// pixels thick through these points, from the indicator's top left.
struct Point2
{
    int x;
    int y;
};
inline constexpr int IndicatorSide = 13;
inline constexpr std::array<Point2, 3> TickPoints{{{3, 6}, {5, 8}, {10, 3}}};

// The window's controls, each by its design name. Element i of a control
// array is named Kind_i.
enum class Control { Text1_0, Text1_1, Label1, Check1_0, Check1_1, Check1_2, Check1_3, Command1_0 };

inline constexpr std::size_t ControlCount = 8;

constexpr Control raceBox(RaceIndex i)
{
    return static_cast<Control>(static_cast<int>(Control::Check1_0) + i);
}

// The name tests and assistive technology find each control by.
constexpr const char *controlName(Control c)
{
    constexpr const char *names[ControlCount] = {"Text1_0",  "Text1_1",  "Label1",   "Check1_0",
                                                 "Check1_1", "Check1_2", "Check1_3", "Command1_0"};
    return names[static_cast<std::size_t>(c)];
}

// The tab order, tab index 0 first: the result area, the saying, the label
// (which takes no focus), the four race boxes, the clear button. A control
// that is hidden or cannot take the focus is passed over.
inline constexpr std::array<Control, ControlCount> TabOrder{
    Control::Text1_0,  Control::Text1_1,  Control::Label1,   Control::Check1_0,
    Control::Check1_1, Control::Check1_2, Control::Check1_3, Control::Command1_0};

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

// Text1 element 0 is the result area, element 1 holds the saying. The design
// gives the text boxes no colours of their own: they keep the platform's, the
// system's text-field colours on the desktops and the browser's on the page
// (which follow a high-contrast or dark setting the student has chosen).
inline constexpr std::array<Rect, 2> TextRects{{{8, 176, 449, 161}, {40, 216, 449, 121}}};

// The saying's box would cover the lower half of the result area and run
// past the window's right edge, so it keeps its text but stays out of view:
// the transcript must be readable whole.
inline constexpr bool SayingShown = false;

// A control as the design declares it: which control array, and which
// element of it (Check1(2) is the third race box; a lone control is element 0).
enum class Kind { Text1, Label1, Check1, Command1 };
struct Element
{
    Kind kind;
    std::size_t index;
};

constexpr Element elementOf(Control c)
{
    switch (c) {
    case Control::Text1_0:
    case Control::Text1_1:
        return {Kind::Text1,
                static_cast<std::size_t>(c) - static_cast<std::size_t>(Control::Text1_0)};
    case Control::Label1:
        return {Kind::Label1, 0};
    case Control::Command1_0:
        return {Kind::Command1, 0};
    default:
        return {Kind::Check1,
                static_cast<std::size_t>(c) - static_cast<std::size_t>(Control::Check1_0)};
    }
}

// The item for control c (a front end's control, its id, its rectangle), from
// arrays of such items in the design's shape.
template <typename T>
constexpr T itemFor(Control c, const std::array<T, 2> &text1, T label1,
                    const std::array<T, RaceCount> &check1, T command1)
{
    const Element e = elementOf(c);
    switch (e.kind) {
    case Kind::Text1:
        return text1[e.index];
    case Kind::Label1:
        return label1;
    case Kind::Check1:
        return check1[e.index];
    case Kind::Command1:
        break;
    }
    return command1;
}

constexpr Rect controlRect(Control c)
{
    return itemFor<Rect>(c, TextRects, LabelRect,
                         {raceBoxRect(0), raceBoxRect(1), raceBoxRect(2), raceBoxRect(3)},
                         ClearButtonRect);
}

// The page's second layout. Where the window no longer fits as designed (the
// page zoomed in, its text made larger than the design's, or a viewport so
// small that the boxes would stand under MinTargetSpacing CSS pixels apart),
// the page shows its controls one under another in this order: the title,
// the four boxes, Чисти, the result area. Each keeps its design width and
// at least its design height, scaled, but no wider than the column, its text
// wrapped; the column is centred, ColumnPadding inside the page's edges, the
// controls ColumnGap apart (as the boxes are), and the page scrolls up and
// down, never sideways. (The tab order stays the design's.)
inline constexpr std::array<Control, 7> ColumnOrder{
    Control::Label1,   Control::Check1_0,   Control::Check1_1, Control::Check1_2,
    Control::Check1_3, Control::Command1_0, Control::Text1_0};
inline constexpr int ColumnPadding = 8;
inline constexpr int ColumnGap = 7;
// What a student's finger needs (WCAG 2.5.8): a target 24 CSS pixels high,
// or that far from the next. The boxes stand 32 design pixels apart, 25 high.
inline constexpr double MinTargetSpacing = 24.0;
inline constexpr int RaceBoxPitch = 32;

// What a screen reader calls the two text boxes, which show no caption.
inline constexpr std::array<const char16_t *, 2> TextNames{u"Резултат", u"Мисъл"};

// What a screen reader says of the first race box and of the window, for a
// student who cannot see the layout: what to do and where the answer appears.
// The window itself and this control carry the guide: a screen reader reads a
// window's description after its title, and a control's when it takes the
// focus; the first box is where the student begins.
inline constexpr Control GuideCarrier = Control::Check1_0;

inline constexpr char16_t Guide[] =
    u"Отбележете расата на първия родител, после на втория. Отговорът се появява в полето "
    u"„Резултат“. Бутонът „Чисти“ започва нов избор.";

// What the page says of itself to a school's site and a search engine.
inline constexpr char16_t PageDescription[] =
    u"Урок по биология за човешките раси: ученикът отбелязва расата на двамата родители, а "
    u"програмата назовава термина за детето им (мулат, метис, самбо).";

} // namespace design
