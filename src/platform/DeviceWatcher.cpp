#include "platform/DeviceWatcher.h"

#include <QDir>
#include <QFileInfo>

DeviceWatcher::DeviceWatcher(const QString &folder, NodeFilter isSerialNode, QObject *parent)
    : QObject(parent), m_folder(folder), m_isSerialNode(std::move(isSerialNode))
{
    m_merge.setSingleShot(true);
    m_merge.setInterval(QuietMs);
    connect(&m_merge, &QTimer::timeout, this, &DeviceWatcher::onQuiet);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::onFolderChanged);
}

void DeviceWatcher::Start()
{
    if (m_started)
        return;
    m_started = true;
    watchPaths();
    // The first report comes from the event loop, like every other one. Each
    // report remembers the devices it saw just before the walk it starts, so a
    // change after that is always reported again.
    QTimer::singleShot(0, this, [this] {
        if (!m_started)
            return;
        m_last = snapshot();
        m_changedSinceReport = false;
        emit Changed();
    });
}

void DeviceWatcher::Stop()
{
    m_started = false;
    m_merge.stop();
    const QStringList dirs = m_watcher.directories();
    if (!dirs.isEmpty())
        m_watcher.removePaths(dirs);
}

void DeviceWatcher::watchPaths()
{
    // serial/ and serial/by-id/ come and go with the first and last USB adapter.
    const QStringList wanted{m_folder, m_folder + QStringLiteral("/serial"), m_folder + QStringLiteral("/serial/by-id")};
    const QStringList watched = m_watcher.directories();
    for (const QString &dir : wanted) {
        if (!watched.contains(dir) && QFileInfo(dir).isDir())
            m_watcher.addPath(dir);
    }
}

void DeviceWatcher::onFolderChanged()
{
    if (!m_started)
        return;
    watchPaths();
    // The walk a report starts runs later, so it may have seen a device that is
    // gone again by the quiet time: any state unlike the last report's is reported.
    if (!m_changedSinceReport && snapshot() != m_last)
        m_changedSinceReport = true;
    m_merge.start(); // restarts: the newest event wins
}

QStringList DeviceWatcher::snapshot() const
{
    QStringList out;
    const auto filters = QDir::System | QDir::Files | QDir::NoDotAndDotDot;
    for (const QString &name : QDir(m_folder).entryList(filters, QDir::Name)) {
        if (!m_isSerialNode || m_isSerialNode(name))
            out << name + QLatin1Char('>') + QFileInfo(m_folder + QLatin1Char('/') + name).canonicalFilePath();
    }
    const QString byId = m_folder + QStringLiteral("/serial/by-id");
    for (const QString &name : QDir(byId).entryList(filters, QDir::Name))
        out << QStringLiteral("by-id/") + name + QLatin1Char('>') + QFileInfo(byId + QLatin1Char('/') + name).canonicalFilePath();
    return out;
}

void DeviceWatcher::onQuiet()
{
    if (!m_started)
        return;
    QStringList now = snapshot();
    if (now == m_last && !m_changedSinceReport)
        return;
    m_last = std::move(now);
    m_changedSinceReport = false;
    emit Changed();
}
