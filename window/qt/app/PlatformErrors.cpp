#include "PlatformErrors.h"

#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QtMessageHandler previous = nullptr;

struct Held
{
    QtMsgType type;
    QString text;
};
QList<Held> held;

QString plainReason()
{
    QString all;
    for (const Held &message : held)
        all += message.text + QLatin1Char('\n');
    if (all.contains(QLatin1String("could not connect to display")) ||
        all.contains(QLatin1String("Failed to create wl_display"))) {
        return QStringLiteral(
                   "no display to open the window on (DISPLAY='%1', WAYLAND_DISPLAY='%2')")
            .arg(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY"));
    }
    static const QRegularExpression plugin(
        QStringLiteral("Could not (?:find|load) the Qt platform plugin \"([^\"]*)\""));
    const QRegularExpressionMatch match = plugin.match(all);
    if (match.hasMatch())
        return QStringLiteral("the platform plugin \"%1\" could not be loaded")
            .arg(match.captured(1));
    return QStringLiteral("no platform plugin could be started");
}

void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg && text.contains(QLatin1String("no Qt platform plugin could be"))) {
        std::fprintf(stderr, "naslednik: %s\n", qPrintable(plainReason()));
        std::fflush(stderr);
        // Not abort(): there is nothing to debug, and no core to dump.
        _exit(1);
    }
    if (type == QtFatalMsg) {
        previous(type, context, text);
        return;
    }
    held.append({type, text});
}

} // namespace

PlatformErrors::PlatformErrors()
{
    previous = qInstallMessageHandler(hold);
}

PlatformErrors::~PlatformErrors()
{
    qInstallMessageHandler(previous);
    const QMessageLogContext context;
    for (const Held &message : held)
        previous(message.type, context, message.text);
    held.clear();
}
