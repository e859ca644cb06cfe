#include "WaylandBuffers.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstring>

namespace {

constexpr char NoIntegration[] = "shared-memory-only";
QtMessageHandler next = nullptr;

void dropIntegrationWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && context.category &&
        std::strcmp(context.category, "qt.qpa.wayland") == 0 &&
        (text.startsWith(QLatin1String("Failed to load client buffer integration: \"") +
                         QLatin1String(NoIntegration)) ||
         text.startsWith(QLatin1String("Available client buffer integrations:"))))
        return;
    next(type, context, text);
}

} // namespace

void useSharedMemoryBuffersOnWayland()
{
    if (qEnvironmentVariableIsSet("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"))
        return;
    qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", NoIntegration);
    next = qInstallMessageHandler(dropIntegrationWarnings);
}
