// Writes the page's HTML shell at build time, from the design data: the
// controls as real DOM elements in tab order, their rectangles, the design's
// lengths, colours and font as CSS custom properties for the page's style
// sheet, the captions, the start-up texts, the title and the icon. The page
// is there before its code: the browser paints it at once, and the code binds
// to the elements by their design names when it has loaded.
//   page_markup ESSAY.txt SAYING.txt FAVICON_DATA_URI.txt page.css shell.html
#include "Design.h"
#include "WindowCore.h"

#include <emscripten/val.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

namespace {

std::string readFile(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "page_markup: cannot read %s\n", path);
        std::exit(1);
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

// UTF-8 of a design text, by the browser engine's own conversion (a JS
// string to std::string is UTF-8).
std::string utf8(std::u16string_view s)
{
    return emscripten::val(std::u16string(s)).as<std::string>();
}

// Text as HTML content or attribute value.
std::string escaped(const std::string &s)
{
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\r':
            break; // the text area keeps line feeds only; the code keeps CR LF
        default:
            out += c;
        }
    }
    return out;
}

std::string hex(const design::Colour &c)
{
    char s[8];
    std::snprintf(s, sizeof s, "#%02X%02X%02X", c.red, c.green, c.blue);
    return s;
}

// A length of n design pixels, scaled with the page: the smaller of n
// pixels scaled to the viewport's width and to its height. Each is worked out
// whole, n * 100vw / 461, not as n times one scaled pixel: an engine that
// rounds lengths (Firefox, to 1/60 px) would round that one pixel and miss
// the viewport's edge by 461 roundings. A negative length is the larger of
// the two.
std::string designLength(int n)
{
    const std::string m = std::to_string(n);
    return std::string(n < 0 ? "max" : "min") + "(calc(" + m + " * var(--x)), calc(" + m +
           " * var(--y)))";
}

// A focus ring's offset as CSS's outline-offset: a one-pixel outline that
// begins that far out from the border's edge.
int ringOffset(int offset)
{
    const design::Rect r = design::focusRingRect({0, 0, 0, 0}, offset);
    return -r.x - 1;
}

// The element that stands for control c and takes its rectangle: a box's
// whole green label, the control itself otherwise.
std::string placedId(design::Control c)
{
    const std::string name = design::controlName(c);
    return design::elementOf(c).kind == design::Kind::Check1 ? name + "_box" : name;
}

// The control's rectangle, as a rule of the style sheet: the page allows no
// style attributes.
std::string place(design::Control c)
{
    const design::Rect r = design::controlRect(c);
    return "#" + placedId(c) + " {\n  left: " + designLength(r.x) +
           ";\n  top: " + designLength(r.y) + ";\n  width: " + designLength(r.width) +
           ";\n  height: " + designLength(r.height) + ";\n}\n";
}

// The control's place in the column: k-th, its design width at most the
// column's, its design height at least (no more than the viewport's).
std::string columnPlace(design::Control c, std::size_t k)
{
    // A text area is its design height, or the viewport's less the column's
    // padding where that is less: in view whole when it has the focus (it
    // scrolls its text itself).
    const design::Rect r = design::controlRect(c);
    const bool field = design::elementOf(c).kind == design::Kind::Text1;
    return "#MainForm.column #" + placedId(c) + " {\n  order: " + std::to_string(k) +
           ";\n  width: min(100%, " + designLength(r.width) + ");\n  " +
           (field ? "height: min(100vh - 2 * var(--column-padding), " : "min-height: min(") +
           designLength(r.height) + (field ? ")" : ", 100vh)") + ";\n}\n";
}

// The tick of a check box, black, or grey when the box is locked.
// The design's tick points, given as the top left of a pixel two high, are
// the centres of a two-pixel stroke half a pixel right and one down.
std::string tick(const design::Colour &c)
{
    char colour[16];
    std::snprintf(colour, sizeof colour, "%%23%02X%02X%02X", c.red, c.green, c.blue);
    std::string path;
    for (const design::Point2 &p : design::TickPoints) {
        char step[32];
        std::snprintf(step, sizeof step, "%s%d.5 %d", path.empty() ? "M" : "L", p.x, p.y + 1);
        path += step;
    }
    const std::string side = std::to_string(design::IndicatorSide);
    return "url(\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 " +
           side + " " + side + "'%3E%3Cpath d='" + path + "' fill='none' stroke='" + colour +
           "' stroke-width='2'/%3E%3C/svg%3E\")";
}

// A system colour as CSS names it: under forced colours the browser gives
// each the student's own.
const char *cssSystemColour(design::SystemColour c)
{
    switch (c) {
    case design::SystemColour::Window:
        return "Canvas";
    case design::SystemColour::WindowText:
        return "CanvasText";
    case design::SystemColour::ButtonFace:
        return "ButtonFace";
    case design::SystemColour::ButtonText:
        return "ButtonText";
    case design::SystemColour::GrayText:
        break;
    }
    return "GrayText";
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: page_markup ESSAY SAYING FAVICON_DATA_URI STYLE_SHEET OUT\n");
        return 2;
    }
    const std::string essay = readFile(argv[1]);
    const std::string saying = readFile(argv[2]);
    std::string favicon = readFile(argv[3]);
    while (!favicon.empty() && (favicon.back() == '\n' || favicon.back() == '\r'))
        favicon.pop_back();
    const std::string styleSheet = readFile(argv[4]);

    const std::string font = "\"" + utf8(design::FontFamily) + "\", \"" +
                             utf8(design::FallbackFontFamily) + "\", Tinos, Times, serif";
    const design::ButtonLook &look = design::ClearButtonLook;
    const design::Colour face = design::ClearButtonColour;
    // The design's units, for the style sheet. --x and --y are one design
    // pixel scaled to the viewport's width and to its height, written
    // unevaluated so that every length multiplies before it divides.
    std::ostringstream units;
    units << ":root {\n  --x: 100vw / " << design::ClientWidth << ";\n  --y: 100vh / "
          << design::ClientHeight << ";\n";
    const std::pair<const char *, int> lengths[] = {
        {"client-width", design::ClientWidth},
        {"client-height", design::ClientHeight},
        {"font-size", design::FontPointSize * 96 / 72},
        {"line", 1},
        // The page's own box: its indicator, the caption beside it, the
        // focus ring around it.
        {"indicator-left", 4},
        {"indicator-top", 6},
        {"indicator-side", design::IndicatorSide},
        {"indicator-ring-offset", ringOffset(design::FocusRing.indicatorOffset)},
        {"caption-left", 22},
        {"caption-line", 25},
        {"bevel", look.bevel},
        // Padding on the top and the left moves the centred caption by half.
        {"press-padding", 2 * look.pressOffset},
        {"clear-ring-offset", ringOffset(design::FocusRing.buttonOffset)},
        {"field-ring-offset", ringOffset(design::FocusRing.fieldOffset)},
        {"field-padding", 2},
        {"field-border", 2},
        {"column-padding", design::ColumnPadding},
        {"column-gap", design::ColumnGap},
    };
    for (const auto &[name, n] : lengths)
        units << "  --" << name << ": " << designLength(n) << ";\n";
    // The column (the page's second layout) has one unit, which the page's
    // code works out and sets as --unit: every length again, in it.
    std::ostringstream columnUnits;
    columnUnits << "#MainForm.column {\n  --x: var(--unit);\n  --y: var(--unit);\n";
    for (const auto &[name, n] : lengths)
        columnUnits << "  --" << name << ": " << designLength(n) << ";\n";
    columnUnits << "}\n";
    // The probes of the text's size stay at the design window's units in
    // this viewport, whichever layout is shown: what the page decides from
    // them cannot change what they measure. A caption at the window's font
    // size beside a box as wide as that font is large: a text-only zoom, a
    // minimum font size, or an engine that zooms text in viewport units
    // twice (WebKit, in a page opened zoomed) shows as the one against the
    // other.
    const std::string fontLength = designLength(design::FontPointSize * 96 / 72);
    columnUnits << "#MainForm .probes {\n  --x: 100vw / " << design::ClientWidth
                << ";\n  --y: 100vh / " << design::ClientHeight << ";\n}\n"
                << "#TextAtSize {\n  font-size: " << fontLength << ";\n}\n"
                << "#FontSizeAtSize {\n  display: inline-block;\n  width: " << fontLength
                << ";\n}\n";
    const std::pair<const char *, design::Colour> colours[] = {
        {"window-colour", design::WindowColour},
        {"label-colour", design::LabelColour},
        {"race-box-colour", design::RaceBoxColour},
        {"locked-colour", design::LockedCaptionColour},
        {"clear-face", face},
        {"clear-light", design::lighter(face)},
        {"clear-dark", design::darker(face)},
    };
    for (const auto &[name, c] : colours)
        units << "  --" << name << ": " << hex(c) << ";\n";
    // The black and white the page draws with beside the design's colours.
    const std::pair<const char *, design::Colour> plain[] = {
        {"text-colour", {0, 0, 0}},
        {"indicator-face", {0xFF, 0xFF, 0xFF}},
        {"indicator-line", {0, 0, 0}},
        {"clear-text", {0, 0, 0}},

    };
    for (const auto &[name, c] : plain)
        units << "  --" << name << ": " << hex(c) << ";\n";
    units << "  --font-family: " << font << ";\n"
          << "  --tick: " << tick({0, 0, 0}) << ";\n"
          << "  --locked-tick: " << tick(design::LockedCaptionColour) << ";\n}\n\n";
    // High contrast: every colour one of the system's.
    const design::HighContrastColours &hc = design::HighContrast;
    const std::pair<const char *, design::SystemColour> system[] = {
        {"window-colour", hc.window},         {"label-colour", hc.window},
        {"race-box-colour", hc.window},       {"text-colour", hc.text},
        {"indicator-face", hc.indicatorFace}, {"indicator-line", hc.text},
        {"locked-colour", hc.locked},         {"clear-face", hc.buttonFace},
        {"clear-light", hc.buttonText},       {"clear-dark", hc.buttonText},
        {"clear-text", hc.buttonText},
    };
    units << "@media (forced-colors: active) {\n  :root {\n";
    for (const auto &[name, c] : system)
        units << "    --" << name << ": " << cssSystemColour(c) << ";\n";
    units << "  }\n}\n\n";
    for (design::Control c : design::TabOrder)
        units << place(c);
    units << "\n" << columnUnits.str();
    for (std::size_t k = 0; k < design::ColumnOrder.size(); ++k)
        units << columnPlace(design::ColumnOrder[k], k);
    units << "\n";

    const std::u16string title = windowTitle();
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"bg\">\n<head>\n<meta charset=\"utf-8\">\n"
         // What the page may load: nothing from outside it. The build puts
         // in the hashes of its one script and its one style sheet.
         << "<meta http-equiv=\"Content-Security-Policy\" content=\"@CONTENT_SECURITY_POLICY@\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<meta name=\"description\" content=\"" << escaped(utf8(design::PageDescription))
         << "\">\n"
         << "<title>" << escaped(utf8(title)) << "</title>\n"
         << "<link rel=\"icon\" type=\"image/png\" href=\"" << escaped(favicon) << "\">\n"
         << "<style>\n"
         << units.str() << styleSheet << "</style>\n</head>\n<body>\n"
         << "<main id=\"MainForm\" class=\"loading\" aria-label=\"" << escaped(utf8(title))
         << "\" aria-describedby=\"Guide\">\n";
    for (design::Control c : design::TabOrder) {
        const std::string name = design::controlName(c);
        const auto [kind, i] = design::elementOf(c);
        switch (kind) {
        case design::Kind::Text1:
            page << "<textarea id=\"" << name << "\" class=\"c\" readonly aria-label=\""
                 << escaped(utf8(design::TextNames[i]))
                 << "\""
                 // The page opens on the result area: a screen reader says
                 // what to do once, there, as a window's description is read
                 // after its title (the code takes it off once the student
                 // has done something, so the lock and Чисти do not repeat it).
                 << (i == 0 ? " aria-describedby=\"Guide\"" : "")
                 << (i == 1 && !design::SayingShown ? " hidden" : "") << ">"
                 << escaped(i == 0 ? essay : saying) << "</textarea>\n";
            break;
        case design::Kind::Label1:
            page << "<div id=\"" << name << "\" class=\"c\">" << escaped(utf8(design::LabelCaption))
                 << "</div>\n";
            break;
        case design::Kind::Command1:
            // The caption in an element of its own that the pointer passes
            // through (page.css): a press lands on the button itself.
            page << "<button id=\"" << name << "\" class=\"c\" type=\"button\"><span>"
                 << escaped(utf8(design::ClearCaption)) << "</span></button>\n";
            break;
        case design::Kind::Check1:
            // The whole green rectangle is the box's label: a tap anywhere on
            // it ticks the box.
            page << "<label id=\"" << placedId(c)
                 << "\" class=\"c box\"><input type=\"checkbox\" id=\"" << name << "\""
                 << (c == design::GuideCarrier ? " aria-describedby=\"Guide\"" : "") << "><span>"
                 << escaped(utf8(design::RaceCaptions[i]))
                 << "</span><i class=\"tick\" aria-hidden=\"true\"></i></label>\n";
            break;
        }
    }
    // The text's size as the browser draws it, for the layout: a caption at
    // the window's font size, and that font size as a length.
    const std::string sample = escaped(utf8(design::RaceCaptions[0]));
    page << "<div class=\"probes\" aria-hidden=\"true\"><span id=\"TextAtSize\">" << sample
         << "</span><span id=\"FontSizeAtSize\"></span></div>\n";
    page << "<p id=\"Guide\" hidden>" << escaped(utf8(design::Guide)) << "</p>\n"
         << "</main>\n{{{ SCRIPT }}}\n</body>\n</html>\n";
    std::ofstream out(argv[5], std::ios::binary);
    out << page.str();
    return out ? 0 : 1;
}
