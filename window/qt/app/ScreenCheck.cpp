#include "ScreenCheck.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

std::optional<int> refuseUnusableScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        std::fprintf(stderr, "naslednik: the display has no screen to open the window on\n");
        return 1;
    }
    if (screen->depth() < 16) {
        std::fprintf(stderr,
                     "naslednik: the screen has %d-bit colour; the window needs at least 16-bit "
                     "colour\n",
                     screen->depth());
        return 1;
    }
    return std::nullopt;
}
