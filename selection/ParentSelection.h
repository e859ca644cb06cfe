#pragma once

#include "RaceCatalogue.h"

#include <cstdint>

class WindowSurface;

// Counts the picks on the four race boxes, remembers both parents, locks the
// boxes at the second pick and has the verdict written. The window owns one as
// a member, so the selection lives exactly as long as the window, and forwards
// its three notifications to the On... handlers.
class ParentSelection
{
public:
    explicit ParentSelection(WindowSurface &surface) : m_surface(surface) {}
    ParentSelection(const ParentSelection &) = delete;
    ParentSelection &operator=(const ParentSelection &) = delete;

    void OnWindowLoad();
    void OnRaceBoxClick(RaceIndex index);
    void OnClearClick(std::int16_t index);

    // 0 Ready, 1 one pick, 2 locked; -1 only while a reset is under way.
    std::int16_t ClickCount() const { return m_clickCount; }
    RaceIndex FirstParent() const { return m_firstParent; }
    RaceIndex SecondParent() const { return m_secondParent; }

private:
    void ResetSelection();

    WindowSurface &m_surface;
    std::int16_t m_clickCount = 0;
    RaceIndex m_firstParent = 0;
    RaceIndex m_secondParent = 0;
};
