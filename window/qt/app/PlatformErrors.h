#pragma once

// While the application connects to the window system, Qt's warnings are held
// back. Should no platform plugin start, Qt would abort with a core dump and
// advise reinstalling; instead the program says in one line what is missing
// (a display to open the window on, or the plugin that could not be loaded)
// and exits with status 1. Once the application is up, the held warnings are
// passed on as usual.
class PlatformErrors
{
public:
    PlatformErrors();
    ~PlatformErrors();
    PlatformErrors(const PlatformErrors &) = delete;
    PlatformErrors &operator=(const PlatformErrors &) = delete;
};
