#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches the device folder and its serial/by-id folder and reports that the set
// of serial devices may have changed. A burst of file events (a USB adapter makes
// several nodes and links at once) ends in one Changed after a short quiet time.
// Start also reports once, as the first enumeration completing.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    explicit DeviceWatcher(const QString &folder, QObject *parent = nullptr);

    void Start();
    void Stop();
    bool IsStarted() const { return m_started; }

    static constexpr int QuietMs = 150;

signals:
    void Changed();

private:
    void onFolderChanged();
    void watchPaths();

    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_merge;
    bool m_started = false;
};
