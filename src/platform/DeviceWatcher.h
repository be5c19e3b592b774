#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>

// Watches the device folder and its serial/by-id folder and reports when the set
// of serial devices changed. A burst of file events (a USB adapter makes several
// nodes and links at once) ends in one Changed after a short quiet time; changes of
// other files in the folder (/dev sees many) report nothing. Start also reports
// once, as the first enumeration completing.
class DeviceWatcher : public QObject
{
    Q_OBJECT
public:
    using NodeFilter = std::function<bool(const QString &name)>;

    // isSerialNode picks the names of the folder that are serial devices.
    DeviceWatcher(const QString &folder, NodeFilter isSerialNode, QObject *parent = nullptr);

    void Start();
    void Stop();
    bool IsStarted() const { return m_started; }

    static constexpr int QuietMs = 150;

signals:
    void Changed();

private:
    void onFolderChanged();
    void onQuiet();
    void watchPaths();
    QStringList snapshot() const;

    QString m_folder;
    NodeFilter m_isSerialNode;
    QStringList m_last;
    bool m_changedSinceReport = false;
    QFileSystemWatcher m_watcher;
    QTimer m_merge;
    bool m_started = false;
};
