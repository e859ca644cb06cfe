#pragma once

#include "Design.h"

// The controls' ids: the window tells its controls' notifications apart by
// them, and a user's tools find a control by them (GetDlgItem(window, id)),
// as the window tests do.
namespace controlIds {

inline constexpr int RaceBox = 100; // one for each race: 100 to 103
inline constexpr int ClearButton = 200;
inline constexpr int TextBox = 300; // Text1(0) and Text1(1)
inline constexpr int Label = 400;

constexpr int of(design::Control c)
{
    return design::itemFor<int>(c, {TextBox, TextBox + 1}, Label,
                                {RaceBox, RaceBox + 1, RaceBox + 2, RaceBox + 3}, ClearButton);
}

} // namespace controlIds
