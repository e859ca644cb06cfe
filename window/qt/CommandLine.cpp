#include "CommandLine.h"

#include "BuildInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

std::optional<int> handleCommandLine(int argc, char *argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("naslednik"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(DisplayVersion));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Наследник: a school biology lesson in Bulgarian. Tick the race of the "
                       "first and of the second parent; the program names the term for their "
                       "child. It takes no arguments; the window is all there is."));
    // Qt's options are single-dash words (-platform xcb, -style=fusion).
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    // What QGuiApplication and QApplication take from the command line.
    for (const char *name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger",
          "qwindowgeometry", "qwindowicon", "qwindowtitle", "session", "style", "stylesheet",
          "display", "geometry", "title", "name", "visual"}) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.parse(arguments)) {
        err << "naslednik: " << parser.errorText() << "\nTry 'naslednik --help'.\n";
        return 2;
    }
    if (parser.isSet(help)) {
        out << parser.helpText().replace(QStringLiteral("<executable_name>"),
                                         QStringLiteral("naslednik"));
        return 0;
    }
    if (parser.isSet(version)) {
        out << "naslednik " << DisplayVersion << '\n';
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        err << "naslednik: unexpected argument '" << parser.positionalArguments().first()
            << "'\nTry 'naslednik --help'.\n";
        return 2;
    }
    return std::nullopt;
}
