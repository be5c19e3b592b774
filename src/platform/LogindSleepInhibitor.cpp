/*
 * Asks logind over D-Bus for a sleep block and turns the answer into a descriptor that the caller
 * owns. Acquire doesn't wait for the reply but reports it through done, and the caller gives that
 * handle to Release when the block may end. Without a bus connection, done runs before Acquire
 * returns.
 */
#include "platform/LogindSleepInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

LogindSleepInhibitor::LogindSleepInhibitor(QObject *parent)
    : LogindSleepInhibitor(QDBusConnection::systemBus(), parent)
{
}

LogindSleepInhibitor::LogindSleepInhibitor(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
}

void LogindSleepInhibitor::Acquire(const QString &description, std::function<void(int handle)> done)
{
    QDBusConnection &bus = m_bus;
    if (!bus.isConnected()) {
        done(-1);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
                                                       QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    QString who = QCoreApplication::applicationName();
    if (who.isEmpty())
        who = QStringLiteral("Morvane");
    call << QStringLiteral("sleep") << who << description << QStringLiteral("block");
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), this);
    // With this object as parent and context, destroying it before the reply drops the watcher,
    // and done isn't called.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, done = std::move(done)] {
        QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
        watcher->deleteLater();
        // A reply without an error may still carry no usable descriptor, so both are checked.
        if (reply.isError() || !reply.value().isValid()) {
            done(-1);
            return;
        }
        // The reply's descriptor closes with the reply; keep a copy of our own.
        const int fd = ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
        done(fd >= 0 ? fd : -1);
    });
}

void LogindSleepInhibitor::Release(int handle)
{
    // The -1 of a failed Acquire is skipped, while 0 is a valid descriptor.
    if (handle >= 0)
        ::close(handle);
}
