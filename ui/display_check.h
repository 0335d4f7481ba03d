#pragma once

#include <QStringList>

namespace varnoke {

// Whether there is anything for the window's application to open: a platform chosen
// (QT_QPA_PLATFORM, -platform), a display named (DISPLAY, WAYLAND_DISPLAY, -display), or a
// system whose windows need neither (Windows, macOS). When there is nothing, Qt would end the
// program with an abort after advice to reinstall it.
bool hasDisplayToOpen(const QStringList& arguments);

// Says in one line, on standard error, that there is no display and what computes the same
// without one.
void sayNoDisplay();

// Watches the window's application connect to the display, from construction until
// connected(). Qt's platform messages are held back meanwhile; when the display refuses the
// connection (or no platform opens at all) Qt's fatal error, which would abort the program
// with a core dump, becomes one line and exit status 1. Once connected, the held messages go
// out as they came.
class DisplayConnectionWatch {
public:
    DisplayConnectionWatch();
    ~DisplayConnectionWatch();
    DisplayConnectionWatch(const DisplayConnectionWatch&) = delete;
    DisplayConnectionWatch& operator=(const DisplayConnectionWatch&) = delete;

    void connected();

private:
    bool m_watching = true;
};

} // namespace varnoke
