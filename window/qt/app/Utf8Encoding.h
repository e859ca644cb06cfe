#pragma once

// Makes the C library's character encoding UTF-8 when the user's locale has
// another (the POSIX locale of a fresh system or a container, a legacy 8-bit
// one). Qt keeps its own texts in UTF-8 whatever the locale, but Xlib encodes
// the window's legacy name (WM_NAME), which window lists, task bars and tools
// such as xdotool read, by the C library's encoding: in the POSIX locale it
// took the caption's UTF-8 bytes for Latin-1 letters. Called once the
// application is made, which sets the locale from the environment, and before
// the window is.
void useUtf8Encoding();
