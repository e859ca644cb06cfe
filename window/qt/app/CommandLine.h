#pragma once

#include <optional>

// The conventions of a command. --help and --version are handled before any
// window system is touched: they print and end the program with status 0.
// Everything else is left to Qt, which takes its own options (-platform,
// -style, -display ...) out of argv as it starts; what it leaves is named on
// standard error with status 2. Returns the status to exit with, or nothing
// when the program is to go on.
std::optional<int> handleHelpAndVersion(int argc, char *argv[]);
std::optional<int> refuseLeftOverArguments(int argc, char *argv[]);
