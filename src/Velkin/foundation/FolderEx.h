#pragma once

#include <QFuture>
#include <QString>

// Entries of a folder on disk. A folder is given by its path; an empty path
// means no folder. The work runs on the thread pool; the futures finish there.
class FolderEx
{
public:
    // Whether a file of exactly that name lies directly in folder (not in a
    // subfolder). False without looking when there is no folder or the name is
    // empty or a path.
    static QFuture<bool> FileExist(const QString &folder, const QString &FileName);
    // The same for a subfolder.
    static QFuture<bool> FolderIsExist(const QString &folder, const QString &folderName);
    // Deletes the files directly in folder, one after another; subfolders and
    // their files stay. Started and not awaited: failures are not reported.
    static void DeleteFolderFiles(const QString &folder);

private:
    FolderEx() = default;
};
