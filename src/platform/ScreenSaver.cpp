/*
 * Asks a desktop service on the session bus to keep the screen on and remembers how to take the
 * request back. Inhibit tries the screen saver service and then the portal, and stores either a
 * cookie or a request handle, never both. That stored state decides which release call UnInhibit
 * makes. Each call may block for 1.5 seconds, so an Inhibit where both services hang takes about
 * 3.
 */
#include "platform/ScreenSaver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QVariantMap>

namespace {

constexpr int callTimeoutMs = 1500;
const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString screenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

} // namespace

ScreenSaver::ScreenSaver(const QString &applicationName, const QString &reason)
    : m_applicationName(applicationName), m_reason(reason)
{
}

// No release here: this may run after the application object is gone, and both
// services drop a request by themselves when its owner leaves the bus.
ScreenSaver::~ScreenSaver() = default;

bool ScreenSaver::Inhibit()
{
    // Requests are not counted: a second Inhibit succeeds without a new call, and a single
    // UnInhibit releases the hold.
    if (m_haveCookie || !m_portalHandle.isEmpty())
        return true;
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    // The portal is asked only after the first service fails, which keeps at most one request
    // held.
    return inhibitScreenSaver() || inhibitPortal();
}

bool ScreenSaver::UnInhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A refused release keeps what it needs for another try.
    if (m_haveCookie) {
        QDBusMessage msg = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                          screenSaverService, QStringLiteral("UnInhibit"));
        msg << m_cookie;
        if (bus.call(msg, QDBus::Block, callTimeoutMs).type() != QDBusMessage::ReplyMessage)
            return false;
        // Only the flag marks the cookie as held. The number stays behind in m_cookie, and no
        // cookie value, 0 included, has to serve as "none".
        m_haveCookie = false;
        return true;
    }
    if (!m_portalHandle.isEmpty()) {
        // A portal request is an object of its own, so Close goes to the handle's path, not to the
        // portal's.
        QDBusMessage msg = QDBusMessage::createMethodCall(portalService, m_portalHandle,
                                                          QStringLiteral("org.freedesktop.portal.Request"),
                                                          QStringLiteral("Close"));
        if (bus.call(msg, QDBus::Block, callTimeoutMs).type() != QDBusMessage::ReplyMessage)
            return false;
        m_portalHandle.clear();
        return true;
    }
    return false;
}

bool ScreenSaver::inhibitScreenSaver()
{
    QDBusMessage msg = QDBusMessage::createMethodCall(screenSaverService, screenSaverPath,
                                                      screenSaverService, QStringLiteral("Inhibit"));
    msg << m_applicationName << m_reason;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(msg, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    bool ok = false;
    // A reply that is not a number counts as failure, so no unusable cookie is stored.
    const quint32 cookie = reply.arguments().constFirst().toUInt(&ok);
    if (!ok)
        return false;
    m_cookie = cookie;
    m_haveCookie = true;
    return true;
}

bool ScreenSaver::inhibitPortal()
{
    QDBusMessage msg = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.portal.Inhibit"),
                                                      QStringLiteral("Inhibit"));
    // Flag 8: inhibit the session going idle (screen blanking).
    QVariantMap options;
    options.insert(QStringLiteral("reason"), m_reason);
    // The cast matters: D-Bus checks argument types, and a plain 8 would be sent as a signed
    // integer where the portal expects an unsigned one.
    msg << QString() << quint32(8) << options;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(msg, QDBus::Block, callTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QDBusObjectPath handle = qvariant_cast<QDBusObjectPath>(reply.arguments().constFirst());
    // A reply of another type converts to an empty path. Storing that would look like no request
    // at all, since an empty m_portalHandle means nothing is held.
    if (handle.path().isEmpty())
        return false;
    m_portalHandle = handle.path();
    return true;
}
