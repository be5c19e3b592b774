/*
 * Checks taking and releasing a sleep block over D-Bus against a fake login manager on a private
 * bus, so the machine's real logind is not involved. initTestCase starts a dbus-daemon and keeps
 * its address; the main test then connects to it twice, as service and as client. Acquire reports
 * through a callback, with a handle of 0 or more for a grant and -1 for a refusal. Whether the
 * block is still held is read from the pipe, not from the inhibitor.
 */
#include "platform/LogindSleepInhibitor.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Stands in for logind on a private bus: hands out the write end of a pipe as
// the block, so the test sees (EOF on the read end) when every copy is closed.
class FakeLogin : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    bool deny = false;
    QStringList calls;
    // Holds the read end of the latest grant, or -1 before the first; the test closes the last one
    // itself.
    int readEnd = -1;

public slots:
    // Qt exports the slot's name and argument types as the D-Bus method, so changing either breaks
    // the match with the client's call.
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        calls << QStringList{what, who, why, mode}.join('|');
        if (deny) {
            // The error reply replaces the normal one, so the empty descriptor returned next is
            // not sent.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("no"));
            return {};
        }
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        if (readEnd >= 0)
            ::close(readEnd);
        readEnd = fds[0];
        // The object keeps its own duplicate, so the original must be closed here; left open, it
        // would keep the pipe from ever reaching end of file.
        QDBusUnixFileDescriptor block(fds[1]); // dups
        ::close(fds[1]);
        return block;
    }
};

// poll reports a hang-up even when only POLLIN is asked for. A timeout means some write end is
// still open; nothing is written to the pipe, so a read of 0 bytes means the last one has closed.
bool readEndClosed(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return false;
    char c;
    return ::read(fd, &c, 1) == 0;
}

} // namespace

class tst_LogindSleepInhibitor : public QObject
{
    Q_OBJECT

    QProcess m_daemon;
    QString m_address;

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // --nofork keeps the daemon as our direct child, so terminate reaches it, and the address
        // is printed to standard output, where readLine picks it up.
        m_daemon.start(daemon, {"--session", "--nofork", "--print-address=1"});
        QVERIFY(m_daemon.waitForStarted());
        QVERIFY(m_daemon.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(!m_address.isEmpty());
    }
    void cleanupTestCase()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(3000);
        }
    }

    void grantHoldsTheBlockUntilReleased()
    {
        // The connection names must differ, because connectToBus returns the existing connection
        // for a name already in use.
        QDBusConnection service = QDBusConnection::connectToBus(m_address, "login");
        QVERIFY(service.isConnected());
        FakeLogin login;
        QVERIFY(service.registerService("org.freedesktop.login1"));
        QVERIFY(service.registerObject("/org/freedesktop/login1", &login, QDBusConnection::ExportAllSlots));

        QDBusConnection client = QDBusConnection::connectToBus(m_address, "client");
        LogindSleepInhibitor inhibitor(client);
        // -2 means that no answer has come yet, since the callback itself delivers -1 or a handle.
        int handle = -2;
        inhibitor.Acquire("serilaBackgroundRunning1", [&](int h) { handle = h; });
        // The fake service and the client share this thread, so the event loop must run for the
        // call to be answered.
        QTRY_VERIFY(handle != -2);
        QVERIFY(handle >= 0);
        QCOMPARE(login.calls.size(), 1);
        QVERIFY(login.calls.first().startsWith("sleep|"));
        QVERIFY(login.calls.first().endsWith("|serilaBackgroundRunning1|block"));
        // The reply's own copy is gone; ours keeps the block.
        QVERIFY(!readEndClosed(login.readEnd, 100));
        inhibitor.Release(handle);
        QVERIFY(readEndClosed(login.readEnd, 2000));

        login.deny = true;
        handle = -2;
        inhibitor.Acquire("x", [&](int h) { handle = h; });
        QTRY_COMPARE(handle, -1);

        service.unregisterObject("/org/freedesktop/login1");
        service.unregisterService("org.freedesktop.login1");
        // Nobody answers for the name: refused, not stuck.
        handle = -2;
        inhibitor.Acquire("x", [&](int h) { handle = h; });
        QTRY_COMPARE(handle, -1);
        ::close(login.readEnd);
        QDBusConnection::disconnectFromBus("client");
        QDBusConnection::disconnectFromBus("login");
    }

    void noBusIsARefusal()
    {
        LogindSleepInhibitor inhibitor(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), "none"));
        int handle = -2;
        inhibitor.Acquire("x", [&](int h) { handle = h; });
        // There is no waiting here: without a bus the callback must have run before Acquire
        // returns.
        QCOMPARE(handle, -1);
    }
};

QTEST_GUILESS_MAIN(tst_LogindSleepInhibitor)
#include "tst_LogindSleepInhibitor.moc"
