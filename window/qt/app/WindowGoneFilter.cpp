#include "WindowGoneFilter.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

bool WindowGoneFilter::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & ~0x80) == XCB_DESTROY_NOTIFY) {
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        if (destroyed->window == m_window.internalWinId())
            QCoreApplication::quit();
    }
    return false;
}
