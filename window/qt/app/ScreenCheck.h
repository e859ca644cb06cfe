#pragma once

#include <optional>

// A screen the window cannot be drawn on: Qt draws widgets into buffers of
// 16 bits or more, and on an 8-bit X screen it opens a black window and
// crashes once the window takes the focus. Says so in one line on standard
// error and returns the status to exit with (1), as when there is no display.
std::optional<int> refuseUnusableScreen();
