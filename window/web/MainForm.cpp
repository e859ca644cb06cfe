#include "MainForm.h"

#include "Essay.h"

#include <algorithm>
#include <utility>

using emscripten::val;

namespace {

val element(const val &document, design::Control c)
{
    return document.call<val>("getElementById", std::string(design::controlName(c)));
}

} // namespace

MainForm::MainForm()
    : m_document(val::global("document")),
      m_measure(m_document.call<val>("createElement", std::string("canvas"))
                    .call<val>("getContext", std::string("2d"))),
      Text1{element(m_document, design::Control::Text1_0),
            element(m_document, design::Control::Text1_1)},
      Label1(element(m_document, design::Control::Label1)),
      Check1{element(m_document, design::raceBox(0)), element(m_document, design::raceBox(1)),
             element(m_document, design::raceBox(2)), element(m_document, design::raceBox(3))},
      Command1(element(m_document, design::Control::Command1_0))
{
    for (design::Control c : design::TabOrder) {
        val e = design::itemFor(c, Text1, Label1, Check1, Command1);
        if (e["tabIndex"].as<int>() >= 0 && !e["hidden"].as<bool>())
            m_tabStops.push_back(e);
    }
    // The events reach the core through the functions main.cpp exports.
    for (RaceIndex i = 0; i < RaceCount; ++i) {
        // change, not click: it follows every change of the checked state by
        // the student (mouse, touch, Space, a screen reader's action).
        Check1[static_cast<std::size_t>(i)].call<void>(
            "addEventListener", std::string("change"),
            val::module_property("raceBoxToggled")
                .call<val>("bind", val::null(), static_cast<int>(i)));
    }
    Command1.call<void>("addEventListener", std::string("click"),
                        val::module_property("clearPressed"));
    m_document.call<void>("addEventListener", std::string("keydown"),
                          val::module_property("keyDown"));
    m_document.call<void>("addEventListener", std::string("mousedown"),
                          val::module_property("mouseDown"));
    m_document.call<void>("addEventListener", std::string("mouseup"),
                          val::module_property("mouseUp"));
    // Passive: the page never holds the browser's scrolling back.
    val passive = val::object();
    passive.set("passive", true);
    m_document.call<void>("addEventListener", std::string("wheel"), val::module_property("wheeled"),
                          passive);
    m_document.call<void>("addEventListener", std::string("touchstart"),
                          val::module_property("touchStart"));
    m_document.call<void>("addEventListener", std::string("touchend"),
                          val::module_property("touchEnd"));
    Text1[0].call<void>("addEventListener", std::string("blur"),
                        val::module_property("resultAreaLeft"));
    m_document.call<void>("addEventListener", std::string("focusin"),
                          val::module_property("focusMoved"));
    // The layout follows the window's size and the zoom (both a resize) and
    // the text's size (which changes the first caption's size).
    layOut();
    val::global("window").call<void>("addEventListener", std::string("resize"),
                                     val::module_property("resized"));
    val::global("ResizeObserver")
        .new_(val::module_property("textResized"))
        .call<void>("observe", Check1[0]["nextElementSibling"]);
    m_core.load(compiledIn::essay());
    m_focused = m_document["activeElement"];
    m_loaded = true;
    takeInput();
}

void MainForm::takeInput()
{
    if (m_loaded && m_started)
        Text1[0]["parentElement"]["classList"].call<void>("remove", std::string("loading"));
}

void MainForm::keyDown(val event)
{
    studentActed();
    // The keyboard moves the focus, and the column scrolls to it at once.
    if (!m_clicksTimer.isNull()) {
        val::global("clearTimeout")(m_clicksTimer);
        m_clicksTimer = val::null();
    }
    m_scrollDue = false;
    m_mouseDown = false;
    // A browser lets Tab leave the page at either end; in a window the focus
    // goes round. The ends are the first and last stops not greyed now. And
    // the result area, reached by Tab, keeps the caret it had: WebKit would
    // put it at the start.
    // WebKitGTK names Shift+Tab's key "Unidentified" (GTK's ISO_Left_Tab);
    // its code is Tab's.
    if (event["key"].as<std::string>() != "Tab" && event["code"].as<std::string>() != "Tab")
        return;
    std::vector<val> stops;
    for (const val &e : m_tabStops)
        if (!e["disabled"].as<bool>())
            stops.push_back(e);
    if (stops.empty())
        return;
    const val active = m_document["activeElement"];
    const bool back = event["shiftKey"].as<bool>();
    std::size_t at = stops.size();
    for (std::size_t i = 0; i < stops.size(); ++i)
        if (active.strictlyEquals(stops[i]))
            at = i;
    const std::size_t n = stops.size();
    const val &next =
        at == n ? (back ? stops.back() : stops.front()) : stops[(at + (back ? n - 1 : 1)) % n];
    const bool wraps = at == n || at == (back ? 0 : n - 1);
    if (!wraps && !next.strictlyEquals(Text1[0]))
        return;
    event.call<void>("preventDefault");
    next.call<void>("focus");
    if (next.strictlyEquals(Text1[0]))
        Text1[0].call<void>("setSelectionRange", m_leftStart, m_leftEnd);
    inView(next);
}

void MainForm::focusMoved(val event)
{
    // A browser scrolls to a focused box's indicator alone. The focus given
    // back to the control that had it (the student came back to the browser's
    // window or tab) scrolls nothing, as a browser does: the page stays where
    // the student left it.
    const val target = event["target"];
    if (std::exchange(m_focused, target).strictlyEquals(target))
        return;
    inView(target);
}

void MainForm::inView(const val &control)
{
    // In the column the page scrolls: a control the focus goes to is shown
    // whole, its ring too (the browser would show the caret alone of a text
    // area). Not while the student clicks: a press that took the focus to a
    // control half in view would have its release land beside it, and a
    // click that moved the focus to the result area (a pick, Чисти) would
    // have the double click's second click land in it.
    // A control shown whole already is left where the student sees it.
    if (!m_column || wholeInView(shownWith(control)))
        return;
    if (m_mouseDown || !m_clicksTimer.isNull()) {
        m_scrollDue = true;
        return;
    }
    val options = val::object();
    options.set("block", std::string("nearest"));
    options.set("inline", std::string("nearest"));
    shownWith(control).call<void>("scrollIntoView", options);
}

bool MainForm::wholeInView(const val &shown)
{
    // With the room for its ring that the style sheet keeps around it, to a
    // CSS pixel; one taller or wider than the window fills it.
    const val window = val::global("window");
    const val style = window.call<val>("getComputedStyle", shown);
    const val r = shown.call<val>("getBoundingClientRect");
    const auto along = [&](const char *low, const char *high, const char *before, const char *after,
                           const char *size) {
        const double a =
            r[low].as<double>() - val::global("parseFloat")(style[before]).as<double>();
        const double b =
            r[high].as<double>() + val::global("parseFloat")(style[after]).as<double>();
        const double extent = window[size].as<double>();
        return b - a <= extent ? a >= -1 && b <= extent + 1 : a <= 1 && b >= extent - 1;
    };
    return along("top", "bottom", "scrollMarginTop", "scrollMarginBottom", "innerHeight") &&
           along("left", "right", "scrollMarginLeft", "scrollMarginRight", "innerWidth");
}

val MainForm::shownWith(const val &control)
{
    // A box is its whole label.
    const val type = control["type"];
    return type.isString() && type.as<std::string>() == "checkbox" ? control["parentElement"]
                                                                   : control;
}

void MainForm::focusQuietly(const val &control) const
{
    // inView scrolls, when it may.
    val options = val::object();
    options.set("preventScroll", true);
    control.call<void>("focus", options);
}

void MainForm::keepingStill(const std::function<void()> &change) const
{
    // Chromium scrolls the page to a focused text area given a new text or
    // selection: not while the student clicks.
    if (!m_column || (!m_mouseDown && m_clicksTimer.isNull())) {
        change();
        return;
    }
    const val window = val::global("window");
    const val x = window["scrollX"], y = window["scrollY"];
    change();
    window.call<void>("scrollTo", x, y);
}

void MainForm::mouseUp()
{
    if (!m_mouseDown)
        return;
    m_mouseDown = false;
    // Windows' double-click time unless the student changed it; GTK's is
    // 400 ms.
    constexpr int DoubleClickMs = 500;
    m_clicksTimer = val::global("setTimeout")(val::module_property("clicksOver"), DoubleClickMs);
}

void MainForm::clicksOver()
{
    m_clicksTimer = val::null();
    if (!m_scrollDue)
        return;
    m_scrollDue = false;
    inView(m_document["activeElement"]);
}

void MainForm::wheeled()
{
    m_scrollDue = false;
}

void MainForm::mouseDown(val event)
{
    // In a window a click on a greyed box, the label or the background leaves
    // the focus where it is; a browser would take it to the page. A press on
    // a box takes the focus to the box at once, as a window's check box does:
    // the browser would leave it on the page until the release, so a drag
    // from the box left the focus nowhere. The click itself is the label's
    // own activation (the style sheet keeps the captions unselectable, so no
    // engine takes it for the end of a text selection). A press on the other
    // controls that take the focus goes on as usual.
    studentActed();
    if (!m_clicksTimer.isNull()) {
        val::global("clearTimeout")(m_clicksTimer);
        m_clicksTimer = val::null();
    }
    m_mouseDown = event["button"].as<int>() == 0;
    const val target = event["target"];
    // A press on the control that has the focus: the student has it in
    // sight, and the page scrolls to it no more (it would move under the
    // pointer as the student aims at the next control).
    const val focused = m_document["activeElement"];
    if (!focused.isNull() && shownWith(focused).call<bool>("contains", target))
        m_scrollDue = false;
    // A press on the page's own scroll bar, beside or below the part of the
    // window the page lays out in (Chromium gives the page that press): the
    // student moves the page, as with the wheel.
    const val root = m_document["documentElement"];
    if (event["clientX"].as<double>() >= root["clientWidth"].as<double>() ||
        event["clientY"].as<double>() >= root["clientHeight"].as<double>())
        m_scrollDue = false;
    const val box = target.call<val>("closest", std::string("label"));
    if (!box.isNull()) {
        event.call<void>("preventDefault");
        const val input = box.call<val>("querySelector", std::string("input"));
        if (!input["disabled"].as<bool>())
            focusQuietly(input);
        return;
    }
    if (target.call<val>("closest", std::string("textarea, button")).isNull())
        event.call<void>("preventDefault");
}

void MainForm::studentActed()
{
    if (m_guideRead)
        return;
    m_guideRead = true;
    Text1[0].call<void>("removeAttribute", std::string("aria-describedby"));
}

void MainForm::resultAreaLeft()
{
    m_leftStart = Text1[0]["selectionStart"].as<unsigned>();
    m_leftEnd = Text1[0]["selectionEnd"].as<unsigned>();
}

void MainForm::touchStart(val event)
{
    studentActed();
    const val touch = event["changedTouches"][0];
    m_touchX = touch["clientX"].as<double>();
    m_touchY = touch["clientY"].as<double>();
}

void MainForm::touchEnd(val event)
{
    // A browser moves a tap to the control it finds under the finger's
    // breadth: a tap near a box's edge ticked the neighbouring box, one on
    // the background between the boxes or above the result area ticked a box
    // or took the focus and the caret. A tap goes where the finger was, as a
    // click goes where the pointer is. A finger that moved is no tap; the
    // result area keeps the browser's own taps (the caret, selection).
    const val touches = event["changedTouches"];
    if (touches["length"].as<int>() != 1 || !event["cancelable"].as<bool>())
        return;
    const double x = touches[0]["clientX"].as<double>(), y = touches[0]["clientY"].as<double>();
    if ((x - m_touchX) * (x - m_touchX) + (y - m_touchY) * (y - m_touchY) > 10.0 * 10.0)
        return;
    const val at = m_document.call<val>("elementFromPoint", x, y);
    if (at.isNull() || !at.call<val>("closest", std::string("textarea")).isNull())
        return;
    // No adjusted click and no mouse events: what the tap does is done here.
    event.call<void>("preventDefault");
    const val box = at.call<val>("closest", std::string("label"));
    val control = box.isNull() ? at.call<val>("closest", std::string("button"))
                               : box.call<val>("querySelector", std::string("input"));
    if (control.isNull() || control["disabled"].as<bool>())
        return;
    control.call<void>("focus");
    control.call<void>("click");
}

void MainForm::layOut()
{
    const val window = val::global("window");
    const val root = m_document["documentElement"];
    const val main = Text1[0]["parentElement"];
    // The text's size against the size the design's window gives it in
    // this viewport, both measured on the page's probes whichever layout is
    // shown (never from the script's idea of the viewport): a larger one is
    // the student's. A text-only zoom or Chromium's minimum font size shows
    // in the font size the browser computes; Firefox's minimum font size,
    // and the spacing of letters and words a student's style sheet sets,
    // only in what it draws: the probe's caption against the same text in
    // the same font at 100 px as a canvas measures it, which no style sheet
    // reaches.
    const auto byId = [this](const char *id) {
        return m_document.call<val>("getElementById", std::string(id));
    };
    const auto widthOf = [](const val &e) {
        return e.call<val>("getBoundingClientRect")["width"].as<double>();
    };
    const double designFont = widthOf(byId("FontSizeAtSize"));
    const val probe = byId("TextAtSize");
    const val probeStyle = window.call<val>("getComputedStyle", probe);
    const double computed = val::global("parseFloat")(probeStyle["fontSize"]).as<double>();
    m_measure.set("font", "100px " + probeStyle["fontFamily"].as<std::string>());
    const double at100 =
        m_measure.call<val>("measureText", probe["textContent"])["width"].as<double>();
    const double drawn = at100 > 0 ? widthOf(probe) / at100 * 100 : computed;
    const double ratio = window["devicePixelRatio"].as<double>();
    const PageView view{window["innerWidth"].as<double>(),
                        window["innerHeight"].as<double>(),
                        window["outerWidth"].as<double>(),
                        window["outerHeight"].as<double>(),
                        ratio,
                        window["screen"]["width"].as<double>() * ratio,
                        designFont > 0 ? computed / designFont : 1.0,
                        designFont > 0 ? drawn / designFont : 1.0};
    // A window not shown yet measures 0 (Chromium's, now and then, while the
    // page loads), and its zoom cannot be told: the layout is worked out
    // again in the next frame, for a few frames at most, and the controls
    // take input once it has been worked out for the window as shown.
    constexpr int UnshownFrames = 30;
    const bool shown = view.outerWidth > 0 && view.outerHeight > 0;
    if (!m_started && !shown && ++m_unshownFrames <= UnshownFrames)
        val::global("requestAnimationFrame")(val::module_property("textLaidOut"));
    else if (!m_started) {
        m_start = view;
        m_started = true;
    }
    const PageLayout layout = pageLayout(view, m_started ? m_start : view);
    takeInput();
    if (layout.column == m_column && (!m_column || layout.unit == m_unit))
        return;
    m_column = layout.column;
    m_unit = layout.unit;
    root["classList"].call<void>("toggle", std::string("column"), m_column);
    main["classList"].call<void>("toggle", std::string("column"), m_column);
    // The number written by the browser: C++'s formatting of a double would
    // bring its printf into the page's code.
    main["style"].call<void>("setProperty", std::string("--unit"),
                             val(m_unit).call<val>("toString").as<std::string>() + "px");
}

void MainForm::setRaceBoxEnabled(RaceIndex i, bool enabled)
{
    Check1[static_cast<std::size_t>(i)].set("disabled", !enabled);
}

bool MainForm::isRaceBoxChecked(RaceIndex i) const
{
    return Check1[static_cast<std::size_t>(i)]["checked"].as<bool>();
}

void MainForm::uncheckRaceBoxQuietly(RaceIndex i)
{
    // Setting the property raises no change event.
    Check1[static_cast<std::size_t>(i)].set("checked", false);
}

std::u16string MainForm::raceBoxCaption(RaceIndex i) const
{
    return Check1[static_cast<std::size_t>(i)]["nextElementSibling"]["textContent"]
        .as<std::u16string>();
}

void MainForm::showResultText(const std::u16string &text)
{
    // A text area keeps its lines with line feeds; the core keeps CR LF.
    m_shown = text;
    keepingStill([&] { Text1[0].set("value", val(text)); });
}

bool MainForm::resultAreaHasFocus() const
{
    return m_document["activeElement"].strictlyEquals(Text1[0]);
}

void MainForm::focusResultArea()
{
    focusQuietly(Text1[0]);
    inView(Text1[0]);
}

void MainForm::putResultCaret(std::size_t offset)
{
    const auto at = static_cast<unsigned>(lineFeedOffset(m_shown, offset));
    keepingStill([&] { Text1[0].call<void>("setSelectionRange", at, at); });
    // A text area scrolls to its caret when the student moves it, not
    // always when the page puts it (Chromium left the verdict below the
    // lines in view): on the last line, the text area shows its end.
    const std::size_t lineEnd = m_shown.find(u'\n', offset);
    if (lineEnd == std::u16string::npos ||
        m_shown.find_first_not_of(u"\r\n", lineEnd) == std::u16string::npos)
        Text1[0].set("scrollTop", Text1[0]["scrollHeight"]);
    inView(Text1[0]);
}
