#pragma once

#include "ParentSelection.h"
#include "WindowSurface.h"

#include <array>
#include <string>
#include <vector>

// Four check boxes and a result area that behave like the platform's controls,
// not like the code under test: a user click on an enabled box toggles it and
// then raises the click notification; a click on a disabled box does nothing;
// unchecking a checked box raises the notification synchronously, unchecking
// an unchecked one raises nothing.
class FakeSurface : public WindowSurface
{
public:
    struct Box
    {
        std::u16string caption;
        bool checked = false;
        bool enabled = true;
    };

    FakeSurface()
    {
        boxes[0].caption = u"европеидна раса";
        boxes[1].caption = u"монголоидна раса";
        boxes[2].caption = u"негроидна раса";
        boxes[3].caption = u"коренна американска раса";
    }

    void connect(ParentSelection &s) { selection = &s; }

    // A student's mouse click or Space on box i.
    void userClick(RaceIndex i)
    {
        Box &box = boxes[static_cast<std::size_t>(i)];
        if (!box.enabled)
            return;
        box.checked = !box.checked;
        raiseClick(i);
    }

    void EnableRaceBox(RaceIndex i, bool enabled) override
    {
        boxes[static_cast<std::size_t>(i)].enabled = enabled;
    }
    void UncheckRaceBox(RaceIndex i) override
    {
        Box &box = boxes[static_cast<std::size_t>(i)];
        if (!box.checked)
            return;
        box.checked = false;
        raiseClick(i);
    }
    std::u16string RaceBoxCaption(RaceIndex i) const override
    {
        return boxes[static_cast<std::size_t>(i)].caption;
    }
    std::u16string ResultText() const override { return result; }
    void SetResultText(const std::u16string &text) override
    {
        result = text;
        writes.push_back(text);
    }

    std::array<Box, 4> boxes;
    std::u16string result = u"initial text\r\n";
    std::vector<std::u16string> writes; // every SetResultText, in order
    std::vector<RaceIndex> clicks;      // every click notification, in order

private:
    void raiseClick(RaceIndex i)
    {
        clicks.push_back(i);
        if (selection)
            selection->OnRaceBoxClick(i);
    }

    ParentSelection *selection = nullptr;
};
