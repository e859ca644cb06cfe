#include "ParentSelection.h"

#include "Verdict.h"
#include "WindowSurface.h"

#include <string>

void ParentSelection::ResetSelection()
{
    // Unchecking a checked box raises its click notification inside this loop.
    // Starting from -1, at most two such nested clicks take the count to 0 and
    // then 1, never to 2, so a reset never writes a transcript.
    m_clickCount = -1;
    for (RaceIndex i = 0; i < RaceCount; ++i) {
        m_surface.EnableRaceBox(i, true);
        m_surface.UncheckRaceBox(i);
    }
    m_clickCount = 0;
}

void ParentSelection::OnRaceBoxClick(RaceIndex index)
{
    // Every change of a box's checked state counts, whichever way it went: the
    // box picked first, clicked again, is the second parent of the same race.
    // Both tests look at the count before it is raised.
    if (m_clickCount == 0)
        m_firstParent = index;
    if (m_clickCount == 1)
        m_secondParent = index;
    ++m_clickCount;
    if (m_clickCount > 1) {
        for (RaceIndex i = 0; i < RaceCount; ++i)
            m_surface.EnableRaceBox(i, false);
        ShowVerdict(m_surface, m_firstParent, m_secondParent);
    }
}

void ParentSelection::OnClearClick(std::int16_t /*index: Command1 has one element*/)
{
    ResetSelection();
    m_surface.SetResultText(u"Направете своя избор!");
}

void ParentSelection::OnWindowLoad()
{
    // The result area keeps the window's initial text; no prompt at start-up.
    ResetSelection();
}
