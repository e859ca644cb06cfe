#pragma once

#include <optional>

// The conventions of a command, handled before any window system is touched:
// --help and --version print and end the program with status 0, an unknown
// option or an argument is named on standard error with status 2. Qt's own
// options (-platform, -style, -display ...) pass through to the application.
// Returns the status to exit with, or nothing when the program is to run.
std::optional<int> handleCommandLine(int argc, char *argv[]);
