#pragma once

#include "WindowControls.h"
#include "WindowCore.h"

#include <array>
#include <string>
#include <vector>

// A front end's primitives that behave like a toolkit's controls and keep a
// log of what the core asked of them, in order: "focus", "enable 2 off",
// "uncheck 1", "show <text>", "caret 47". A student's click on an enabled box
// toggles it, then tells the core; a click on a greyed box does nothing.
class FakeControls : public WindowControls
{
public:
    FakeControls() : core(*this) {}

    void click(RaceIndex i)
    {
        Box &b = boxes[static_cast<std::size_t>(i)];
        if (!b.enabled)
            return;
        // A click takes the focus to the box, as in every toolkit.
        focused = false;
        b.checked = !b.checked;
        core.raceBoxToggled(i);
    }
    // A box ticked where the focus is, as a screen reader's action does.
    void toggleInPlace(RaceIndex i)
    {
        Box &b = boxes[static_cast<std::size_t>(i)];
        b.checked = !b.checked;
        core.raceBoxToggled(i);
    }
    // A press of Чисти, which takes the focus.
    void pressClear()
    {
        focused = false;
        core.clearPressed();
    }

    void setRaceBoxEnabled(RaceIndex i, bool enabled) override
    {
        boxes[static_cast<std::size_t>(i)].enabled = enabled;
        log.push_back("enable " + std::to_string(i) + (enabled ? " on" : " off"));
    }
    bool isRaceBoxChecked(RaceIndex i) const override
    {
        return boxes[static_cast<std::size_t>(i)].checked;
    }
    void uncheckRaceBoxQuietly(RaceIndex i) override
    {
        boxes[static_cast<std::size_t>(i)].checked = false;
        log.push_back("uncheck " + std::to_string(i));
    }
    std::u16string raceBoxCaption(RaceIndex i) const override
    {
        return captions[static_cast<std::size_t>(i)];
    }
    void showResultText(const std::u16string &text) override
    {
        shown = text;
        log.push_back("show");
    }
    bool resultAreaHasFocus() const override { return focused; }
    void focusResultArea() override
    {
        focused = true;
        log.push_back("focus");
    }
    void putResultCaret(std::size_t offset) override
    {
        caret = offset;
        log.push_back("caret " + std::to_string(offset));
    }

    struct Box
    {
        bool checked = false;
        bool enabled = true;
    };
    std::array<Box, 4> boxes;
    std::array<std::u16string, 4> captions{u"европеидна раса", u"монголоидна раса",
                                           u"негроидна раса", u"коренна американска раса"};
    std::u16string shown;
    std::size_t caret = 0;
    bool focused = false;
    std::vector<std::string> log;

    WindowCore core;
};
