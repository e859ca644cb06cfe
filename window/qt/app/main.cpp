#include "BuildInfo.h"
#include "MainForm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(DisplayVersion));
    // Lets a Wayland shell match the window to the desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));

    MainForm form;
    form.show();
    return app.exec();
}
