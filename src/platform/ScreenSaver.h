#pragma once

#include "platform/ScreenSaverBackend.h"

#include <QString>
#include <QtGlobal>

// The desktop's keep-screen-on request: org.freedesktop.ScreenSaver on the
// session bus, or the desktop portal's Inhibit when that service is missing
// (sandboxed or portal-only desktops). Calls are short and bounded by a timeout,
// so a hung service cannot freeze the window.
class ScreenSaver : public ScreenSaverBackend
{
public:
    ScreenSaver(const QString &applicationName, const QString &reason);
    ~ScreenSaver() override;

    bool Inhibit() override;
    bool UnInhibit() override;

private:
    bool inhibitScreenSaver();
    bool inhibitPortal();

    QString m_applicationName;
    QString m_reason;
    quint32 m_cookie = 0;
    bool m_haveCookie = false;
    QString m_portalHandle;
};
