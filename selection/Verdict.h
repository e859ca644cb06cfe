#pragma once

#include "RaceCatalogue.h"

class WindowSurface;

// Writes the heading and the two parents' captions, replacing whatever the
// result area held.
void ListParents(WindowSurface &surface, RaceIndex FirstParent, RaceIndex SecondParent);

// Writes the whole four-line transcript: ListParents, then the term for the
// child. The term depends only on the unordered pair of races.
void ShowVerdict(WindowSurface &surface, RaceIndex FirstParent, RaceIndex SecondParent);
