#pragma once

#include "platform/SleepInhibitorBackend.h"

#include <QDBusConnection>
#include <QObject>

// A systemd-logind "sleep" block (org.freedesktop.login1.Manager.Inhibit on the
// system bus). The granted block is a file descriptor: holding it keeps the
// machine awake, closing it releases. No logind, no bus or a denial give -1.
class LogindSleepInhibitor : public QObject, public SleepInhibitorBackend
{
    Q_OBJECT
public:
    explicit LogindSleepInhibitor(QObject *parent = nullptr);
    // On another bus than the system bus (tests).
    explicit LogindSleepInhibitor(const QDBusConnection &bus, QObject *parent = nullptr);

    void Acquire(const QString &description, std::function<void(int handle)> done) override;
    void Release(int handle) override;

private:
    QDBusConnection m_bus;
};
