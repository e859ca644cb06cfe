#pragma once

#include <QAbstractNativeEventFilter>
#include <QWidget>

// Ends the program when its window is destroyed from outside (xdotool
// windowclose, a misbehaving window manager): Qt keeps running with no window
// when the X server destroys it, and a student could not end it.
class WindowGoneFilter : public QAbstractNativeEventFilter
{
public:
    explicit WindowGoneFilter(const QWidget &window) : m_window(window) {}

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    const QWidget &m_window;
};
