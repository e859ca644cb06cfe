// Writes the page's HTML shell at build time, from the design data: the
// controls as real DOM elements in tab order, their rectangles, colours and
// captions as CSS, the start-up texts, the title and the icon. The page is
// there before its code: the browser paints it at once, and the code binds to
// the elements by their design names when it has loaded.
//   page_markup ESSAY.txt SAYING.txt FAVICON_DATA_URI.txt shell.html
#include "Design.h"
#include "WindowCore.h"

#include <emscripten/val.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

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

std::string place(const design::Rect &r)
{
    return "left:" + designLength(r.x) + ";top:" + designLength(r.y) +
           ";width:" + designLength(r.width) + ";height:" + designLength(r.height);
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

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: page_markup ESSAY SAYING FAVICON_DATA_URI OUT\n");
        return 2;
    }
    const std::string essay = readFile(argv[1]);
    const std::string saying = readFile(argv[2]);
    std::string favicon = readFile(argv[3]);
    while (!favicon.empty() && (favicon.back() == '\n' || favicon.back() == '\r'))
        favicon.pop_back();

    const std::string font = "\"" + utf8(design::FontFamily) + "\", \"" +
                             utf8(design::FallbackFontFamily) + "\", Tinos, Times, serif";
    const design::ButtonLook &look = design::ClearButtonLook;
    const design::Colour face = design::ClearButtonColour;
    const std::string light = hex(design::lighter(face));
    const std::string dark = hex(design::darker(face));
    std::ostringstream css;
    // One design pixel: the whole area scaled to fill the viewport, the aspect
    // kept, centred, never cut and never scrolled. Text is laid out at its
    // scaled size, so it is crisp at every device scale.
    css << "html,body{margin:0;height:100%;overflow:hidden;background:" << hex(design::WindowColour)
        << "}\n"
        // --x and --y are one design pixel scaled to the width and to the
        // height, written unevaluated so that designLength() multiplies before it divides.
        << "#MainForm{--x:100vw / " << design::ClientWidth << ";--y:100vh / "
        << design::ClientHeight
        << ";position:absolute;overflow:hidden;width:" << designLength(design::ClientWidth)
        << ";height:" << designLength(design::ClientHeight) << ";left:calc((100vw - "
        << designLength(design::ClientWidth) << ") / 2);top:calc((100vh - "
        << designLength(design::ClientHeight) << ") / 2);background:" << hex(design::WindowColour)
        << ";font-family:" << font << ";font-size:" << designLength(design::FontPointSize * 96 / 72)
        << ";font-weight:400;color:#000}\n"
        << "#MainForm "
           ".c{position:absolute;box-sizing:border-box;margin:0;font:inherit;color:inherit}\n"
        // Until the code has bound to the controls, they take no input.
        << "#MainForm.loading input,#MainForm.loading button{pointer-events:none}\n"
        << "#Label1{background:" << hex(design::LabelColour)
        << ";display:flex;align-items:center;justify-content:center;white-space:nowrap}\n"
        << ".box{display:block;background:" << hex(design::RaceBoxColour)
        << ";cursor:default;-webkit-tap-highlight-color:transparent}\n"
        << ".box input{appearance:none;-webkit-appearance:none;position:absolute;margin:0;left:"
        << designLength(4) << ";top:" << designLength(6)
        << ";width:" << designLength(design::IndicatorSide)
        << ";height:" << designLength(design::IndicatorSide) << ";border:" << designLength(1)
        << " solid #000;background:#fff center/100% no-repeat}\n"
        << ".box input:checked{background-image:" << tick({0, 0, 0})
        << "}\n"
        // A locked box's events go to its label: the browser delivers none to a
        // disabled control, and would move the focus all the same.
        << ".box input:disabled{pointer-events:none;border-color:"
        << hex(design::LockedCaptionColour) << "}\n"
        << ".box input:disabled:checked{background-image:" << tick(design::LockedCaptionColour)
        << "}\n"
        << ".box input:focus-visible{outline:" << designLength(1)
        << " dotted #000;outline-offset:" << designLength(2) << "}\n"
        << ".box span{position:absolute;left:" << designLength(22)
        << ";top:0;line-height:" << designLength(25) << ";white-space:nowrap}\n"
        << ".box input:disabled+span{color:" << hex(design::LockedCaptionColour)
        << "}\n"
        // The bevel in the design's shades, as the desktops draw it (CSS's
        // own outset and inset shades differ between engines); held down,
        // sunken and the caption moved by the press offset.
        << "#Command1_0{background:" << hex(face) << ";border:" << designLength(look.bevel)
        << " solid;border-color:" << light << " " << dark << " " << dark << " " << light
        << ";padding:0}\n"
        << "#Command1_0:active{border-color:" << dark << " " << light << " " << light << " " << dark
        << ";padding:" << designLength(2 * look.pressOffset) << " 0 0 "
        << designLength(2 * look.pressOffset)
        << "}\n"
        // The ring's one-pixel line lies focusInset in from the edge.
        << "#Command1_0:focus-visible{outline:" << designLength(1)
        << " dotted #000;outline-offset:" << designLength(-(look.focusInset + 1)) << "}\n"
        << "textarea.c{resize:none;overflow-y:scroll;overflow-x:hidden;padding:"
        << designLength(2)
        // The platform's text-field colours, as the desktops keep the system's.
        << ";background:Field;color:FieldText;border:" << designLength(2)
        << " inset Field;white-space:pre-wrap}\n";

    const std::u16string title = windowTitle();
    std::ostringstream page;
    page << "<!DOCTYPE html>\n<html lang=\"bg\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         << "<meta name=\"description\" content=\"" << escaped(utf8(design::PageDescription))
         << "\">\n"
         << "<title>" << escaped(utf8(title)) << "</title>\n"
         << "<link rel=\"icon\" type=\"image/png\" href=\"" << favicon << "\">\n"
         << "<style>\n"
         << css.str() << "</style>\n</head>\n<body>\n"
         << "<main id=\"MainForm\" class=\"loading\" aria-label=\"" << escaped(utf8(title))
         << "\" aria-describedby=\"Guide\">\n";
    for (design::Control c : design::TabOrder) {
        const std::string name = design::controlName(c);
        const std::string at = place(design::controlRect(c));
        switch (c) {
        case design::Control::Text1_0:
        case design::Control::Text1_1: {
            const std::size_t i = c == design::Control::Text1_0 ? 0 : 1;
            page << "<textarea id=\"" << name << "\" class=\"c\" style=\"" << at
                 << "\" readonly aria-label=\"" << escaped(utf8(design::TextNames[i]))
                 << "\""
                 // The page opens on the result area: a screen reader says
                 // what to do once, there, as a window's description is read
                 // after its title (the code takes it off when the focus
                 // first leaves, so the lock and Чисти do not repeat it).
                 << (i == 0 ? " aria-describedby=\"Guide\"" : "")
                 << (i == 1 && !design::SayingShown ? " hidden" : "") << ">"
                 << escaped(i == 0 ? essay : saying) << "</textarea>\n";
            break;
        }
        case design::Control::Label1:
            page << "<div id=\"Label1\" class=\"c\" style=\"" << at << "\">"
                 << escaped(utf8(design::LabelCaption)) << "</div>\n";
            break;
        case design::Control::Command1_0:
            page << "<button id=\"Command1_0\" class=\"c\" type=\"button\" style=\"" << at << "\">"
                 << escaped(utf8(design::ClearCaption)) << "</button>\n";
            break;
        default: {
            const auto i = static_cast<std::size_t>(static_cast<int>(c) -
                                                    static_cast<int>(design::Control::Check1_0));
            // The whole green rectangle is the box's label: a tap anywhere on
            // it ticks the box.
            page << "<label class=\"c box\" style=\"" << at << "\"><input type=\"checkbox\" id=\""
                 << name << "\"" << (c == design::GuideCarrier ? " aria-describedby=\"Guide\"" : "")
                 << "><span>" << escaped(utf8(design::RaceCaptions[i])) << "</span></label>\n";
            break;
        }
        }
    }
    page << "<p id=\"Guide\" hidden>" << escaped(utf8(design::Guide)) << "</p>\n"
         << "</main>\n{{{ SCRIPT }}}\n</body>\n</html>\n";
    std::ofstream out(argv[4], std::ios::binary);
    out << page.str();
    return out ? 0 : 1;
}
