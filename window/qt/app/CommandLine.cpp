#include "CommandLine.h"

#include "BuildInfo.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

struct Options
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};

    Options()
    {
        QCoreApplication::setApplicationName(QStringLiteral("naslednik"));
        QCoreApplication::setApplicationVersion(QString::fromLatin1(DisplayVersion));
        parser.setApplicationDescription(
            QString::fromUtf8(ProductName) +
            QStringLiteral(
                ": a school biology lesson in Bulgarian. Tick the race of the first and of "
                "the second parent; the program names the term for their child. It takes no "
                "arguments; the window is all there is. Qt's own options (-platform, -style, "
                "-display ...) are taken as by any Qt program."));
        // Qt's options are single-dash words (-platform xcb, -style=fusion).
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }
};

QStringList arguments(int argc, char *argv[])
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list.append(QString::fromLocal8Bit(argv[i]));
    return list;
}

} // namespace

std::optional<int> handleHelpAndVersion(int argc, char *argv[])
{
    Options options;
    // Qt's options are not known yet, so an error here means nothing: only
    // whether help or the version was asked for.
    options.parser.parse(arguments(argc, argv));
    QTextStream out(stdout);
    if (options.parser.isSet(options.help)) {
        out << options.parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                 QStringLiteral("naslednik"));
        return 0;
    }
    if (options.parser.isSet(options.version)) {
        out << "naslednik " << DisplayVersion << '\n';
        return 0;
    }
    return std::nullopt;
}

std::optional<int> refuseLeftOverArguments(int argc, char *argv[])
{
    if (argc <= 1)
        return std::nullopt;
    Options options;
    QTextStream err(stderr);
    if (!options.parser.parse(arguments(argc, argv)))
        err << "naslednik: " << options.parser.errorText() << "\n";
    else
        err << "naslednik: unexpected argument '" << QString::fromLocal8Bit(argv[1]) << "'\n";
    err << "Try 'naslednik --help'.\n";
    return 2;
}
