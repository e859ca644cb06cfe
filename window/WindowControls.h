#pragma once

#include "RaceCatalogue.h"

#include <cstddef>
#include <string>

// What a front end gives the window core: a handful of toolkit primitives
// over its controls, each doing exactly what it says and deciding nothing.
// The core decides when they are used.
class WindowControls
{
public:
    virtual ~WindowControls() = default;

    virtual void setRaceBoxEnabled(RaceIndex i, bool enabled) = 0;
    virtual bool isRaceBoxChecked(RaceIndex i) const = 0;
    // Unchecks box i without the toolkit's own change notification: the core
    // raises the click itself, the same way on every toolkit.
    virtual void uncheckRaceBoxQuietly(RaceIndex i) = 0;
    virtual std::u16string raceBoxCaption(RaceIndex i) const = 0;
    // Shows the text in the result area (CR LF line ends; a control that keeps
    // its lines otherwise shows them as clean lines).
    virtual void showResultText(const std::u16string &text) = 0;
    virtual bool resultAreaHasFocus() const = 0;
    virtual void focusResultArea() = 0;
    // The caret to this offset of the text last shown, counted in UTF-16 code
    // units of the CR LF text, with nothing selected.
    virtual void putResultCaret(std::size_t offset) = 0;

protected:
    WindowControls() = default;
    WindowControls(const WindowControls &) = default;
    WindowControls &operator=(const WindowControls &) = default;
};
