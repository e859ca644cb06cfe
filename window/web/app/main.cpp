#include "MainForm.h"

#include <emscripten/bind.h>

#include <memory>

namespace {

// The page has one window, made when the code has loaded and kept while the
// page is open.
std::unique_ptr<MainForm> form;

// Event listeners: the browser passes its event, which says nothing more.
void raceBoxToggled(int i, emscripten::val)
{
    form->studentActed();
    form->core().raceBoxToggled(static_cast<RaceIndex>(i));
}

void clearPressed(emscripten::val)
{
    form->studentActed();
    form->core().clearPressed();
}

void keyDown(emscripten::val event)
{
    form->keyDown(event);
}

void mouseDown(emscripten::val event)
{
    form->mouseDown(event);
}

void mouseUp(emscripten::val)
{
    form->mouseUp();
}

void clicksOver()
{
    if (form)
        form->clicksOver();
}

void wheeled(emscripten::val)
{
    if (form)
        form->wheeled();
}

void resultAreaLeft(emscripten::val)
{
    form->resultAreaLeft();
}

void touchStart(emscripten::val event)
{
    form->touchStart(event);
}

void touchEnd(emscripten::val event)
{
    form->touchEnd(event);
}

// The window's size or the zoom changed (an event), or the text's size (a
// resize observer, which passes what it saw and itself). A browser may give
// the viewport's new size before the window's, with no event when the
// window's follows (Firefox did, some 100 ms later, when its viewport was
// set through WebDriver): the layout is worked out again a moment later,
// from sizes that agree.
void resized(emscripten::val)
{
    if (!form)
        return;
    form->layOut();
    constexpr int SettleMs = 250;
    emscripten::val::global("setTimeout")(emscripten::val::module_property("settled"), SettleMs);
}

void settled()
{
    form->layOut();
}

// Also while the window is being made: its load gives the result area the
// focus.
void focusMoved(emscripten::val event)
{
    if (form)
        form->focusMoved(event);
}

// The text's size is laid out in the next frame: a layout changed in the
// observer's own call would change what it observes in the same frame, and
// the browser reports that as an error of the page.
void textResized(emscripten::val, emscripten::val)
{
    emscripten::val::global("requestAnimationFrame")(
        emscripten::val::module_property("textLaidOut"));
}

// The frame's time, which says nothing more.
void textLaidOut(emscripten::val)
{
    if (form)
        form->layOut();
}

} // namespace

EMSCRIPTEN_BINDINGS(naslednik)
{
    emscripten::function("raceBoxToggled", &raceBoxToggled);
    emscripten::function("clearPressed", &clearPressed);
    emscripten::function("keyDown", &keyDown);
    emscripten::function("mouseDown", &mouseDown);
    emscripten::function("mouseUp", &mouseUp);
    emscripten::function("clicksOver", &clicksOver);
    emscripten::function("wheeled", &wheeled);
    emscripten::function("resultAreaLeft", &resultAreaLeft);
    emscripten::function("touchStart", &touchStart);
    emscripten::function("touchEnd", &touchEnd);
    emscripten::function("resized", &resized);
    emscripten::function("settled", &settled);
    emscripten::function("focusMoved", &focusMoved);
    emscripten::function("textResized", &textResized);
    emscripten::function("textLaidOut", &textLaidOut);
}

int main()
{
    form = std::make_unique<MainForm>();
    return 0;
}
