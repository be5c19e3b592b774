#pragma once

#include <QString>

// Counts, through inotify, how often a file in a folder is put in place anew:
// created under its name or renamed onto it, as an atomic writer (QSaveFile)
// does once per write. What the tests see is what the file system saw.
class FileReplaceWatch
{
public:
    FileReplaceWatch(const QString &folder, const QString &name);
    ~FileReplaceWatch();
    FileReplaceWatch(const FileReplaceWatch &) = delete;
    FileReplaceWatch &operator=(const FileReplaceWatch &) = delete;

    bool isValid() const { return m_fd >= 0 && m_wd >= 0; }
    // Writes seen since the watch started.
    int count();

private:
    QString m_name;
    int m_fd = -1;
    int m_wd = -1;
    int m_count = 0;
};
