#include "platform/DeviceWatcher.h"

#include <QDir>
#include <QFileInfo>

DeviceWatcher::DeviceWatcher(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder)
{
    m_merge.setSingleShot(true);
    m_merge.setInterval(QuietMs);
    connect(&m_merge, &QTimer::timeout, this, &DeviceWatcher::Changed);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &DeviceWatcher::onFolderChanged);
}

void DeviceWatcher::Start()
{
    if (m_started)
        return;
    m_started = true;
    watchPaths();
    m_merge.start();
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
    m_merge.start(); // restarts: the newest event wins
}
