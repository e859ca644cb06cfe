#pragma once

#include "RaceCatalogue.h"

#include <string>

// The window operations the logic calls. The window implements them over its
// controls; the logic never touches a control itself. Every operation runs on
// the window's thread and completes before it returns.
class WindowSurface
{
public:
    virtual ~WindowSurface() = default;

    // Enables or greys out box i; its checked state stays as it is.
    virtual void EnableRaceBox(RaceIndex i, bool enabled) = 0;
    // Unchecks box i. When it was checked, the box raises its click
    // notification and the click handler runs to its end before this returns;
    // when it was unchecked already, nothing is raised.
    virtual void UncheckRaceBox(RaceIndex i) = 0;
    // The caption of box i as shown.
    virtual std::u16string RaceBoxCaption(RaceIndex i) const = 0;
    // The result area's content exactly as last set, CR LF line ends included.
    virtual std::u16string ResultText() const = 0;
    // Replaces the whole content of the result area.
    virtual void SetResultText(const std::u16string &text) = 0;

protected:
    WindowSurface() = default;
    WindowSurface(const WindowSurface &) = default;
    WindowSurface &operator=(const WindowSurface &) = default;
};
