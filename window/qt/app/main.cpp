#include "BuildInfo.h"
#include "CommandLine.h"
#include "MainForm.h"
#include "PlatformErrors.h"
#include "ScreenCheck.h"
#include "Utf8Encoding.h"
#include "WaylandBuffers.h"
#include "WindowGoneFilter.h"

#include <QApplication>

#include <memory>

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = handleHelpAndVersion(argc, argv))
        return *status;
    // Qt 6.4 asks the accessibility bus whether a screen reader is on only at
    // start, and never again: a program started before the screen reader would
    // stay silent to it. Registering with the bus whenever it runs costs about
    // 5 ms of start-up (scripts/bench) and makes the program reachable by a
    // screen reader switched on at any time. A setting of the user's own wins.
    if (!qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");

    useSharedMemoryBuffersOnWayland();

    auto errors = std::make_unique<PlatformErrors>();
    QApplication app(argc, argv);
    errors.reset();
    useUtf8Encoding();
    if (const std::optional<int> status = refuseLeftOverArguments(argc, argv))
        return *status;
    if (const std::optional<int> status = refuseUnusableScreen())
        return *status;
    // Lets a Wayland shell match the window to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));

    MainForm form;
    WindowGoneFilter gone(form);
    app.installNativeEventFilter(&gone);
    form.show();
    return app.exec();
}
