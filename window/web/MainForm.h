#pragma once

#include "WindowControls.h"
#include "WindowCore.h"

#include <emscripten/val.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// The program's only window in a browser, over the page's own DOM controls
// (written into the page at build time, in PageMarkup.cpp). It binds to them
// by their design names, gives the window core its primitives over them and
// forwards their events to it. It decides nothing about the lesson; of its
// own it does only what a window does and a page would not (Tab goes round,
// a press on a box takes the focus at once, a tap lands where the finger was).
class MainForm : private WindowControls
{
public:
    MainForm();
    MainForm(const MainForm &) = delete;
    MainForm &operator=(const MainForm &) = delete;

    WindowCore &core() { return m_core; }
    // Tab and Shift+Tab at either end of the tab order.
    void keyDown(emscripten::val event);
    // A press of the mouse or a finger anywhere in the window, and the
    // mouse's release.
    void mouseDown(emscripten::val event);
    void mouseUp();
    // The double-click time after the mouse's last release has passed: the
    // scrolling held back while the student clicked is done.
    void clicksOver();
    // The student turned the wheel: the page is where the student scrolled
    // it, and a scroll held back while the student clicked is no longer due.
    void wheeled();
    // The student did something in the window (a key, a press, a pick, a
    // screen reader's action on a control): the instructions the result area
    // carried at opening have been read, and the lock and Чисти, which give
    // it the focus again, do not repeat them. A blur the student did not
    // cause (the desktop activating the browser's window, a switch of tabs)
    // leaves them.
    void studentActed();
    // The result area lost the focus: Tab gives it back its caret and
    // selection, as a window's text box keeps them (WebKit would put the
    // caret at the start, and a screen reader would read the heading in
    // place of the verdict).
    void resultAreaLeft();
    // A finger put down and lifted: a tap goes where the finger was.
    void touchStart(emscripten::val event);
    void touchEnd(emscripten::val event);
    // The window's size, the zoom or the text's size changed: the layout
    // the window core gives for them (the design's window, or the column).
    void layOut();
    // The focus went to a control (by whatever means).
    void focusMoved(emscripten::val event);

private:
    void inView(const emscripten::val &control);
    void takeInput();
    // What of the page shows the control.
    static emscripten::val shownWith(const emscripten::val &control);
    static bool wholeInView(const emscripten::val &shown);
    void focusQuietly(const emscripten::val &control) const;
    void keepingStill(const std::function<void()> &change) const;
    void setRaceBoxEnabled(RaceIndex i, bool enabled) override;
    bool isRaceBoxChecked(RaceIndex i) const override;
    void uncheckRaceBoxQuietly(RaceIndex i) override;
    std::u16string raceBoxCaption(RaceIndex i) const override;
    void showResultText(const std::u16string &text) override;
    bool resultAreaHasFocus() const override;
    void focusResultArea() override;
    void putResultCaret(std::size_t offset) override;

    emscripten::val m_document;
    // Measures text as no style sheet sets it.
    emscripten::val m_measure;
    std::array<emscripten::val, 2> Text1;
    emscripten::val Label1;
    std::array<emscripten::val, RaceCount> Check1;
    emscripten::val Command1;
    // The controls that can take the focus, in tab order.
    std::vector<emscripten::val> m_tabStops;
    std::u16string m_shown;
    bool m_guideRead = false;
    // The result area's selection when it last lost the focus.
    unsigned m_leftStart = 0, m_leftEnd = 0;
    // Where the last finger went down, in CSS pixels.
    double m_touchX = 0, m_touchY = 0;
    // While the mouse is down, and until a double click's time after its
    // release (the timer), the column does not scroll: what the student
    // presses stays under the pointer. A scroll asked for meanwhile is due.
    bool m_mouseDown = false;
    // The control the focus last went to.
    emscripten::val m_focused = emscripten::val::null();
    bool m_scrollDue = false;
    emscripten::val m_clicksTimer = emscripten::val::null();
    // The layout shown: CSS pixels to a design pixel, and whether the column.
    double m_unit = 0;
    bool m_column = false;
    // The browser's window as the page opened: a zoom since then shows
    // against it.
    PageView m_start{};
    bool m_started = false;
    int m_unshownFrames = 0;
    // The window has been made: its controls take input once its layout is
    // the one for the window as shown.
    bool m_loaded = false;

    WindowCore m_core{*this};
};
