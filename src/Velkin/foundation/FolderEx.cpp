/*
 * Answers questions about folder entries and deletes files without blocking the calling thread on
 * the disk. The two queries reject bad names first through ready, whose future is already
 * finished, and otherwise run through runOnPool.
 */
#include "Velkin/foundation/FolderEx.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

// A bare name: a path ("a/b", "..") could reach outside the folder.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && !name.contains(u'/') && name != QLatin1String(".")
        && name != QLatin1String("..");
}

template<typename F> QFuture<bool> runOnPool(F work)
{
    // The task outlives this call, so it shares ownership of the promise, which can't be copied.
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work] {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

QFuture<bool> ready(bool value)
{
    QPromise<bool> promise;
    // The future shares the promise's state, so the result outlives the local promise.
    QFuture<bool> future = promise.future();
    promise.start();
    promise.addResult(value);
    promise.finish();
    return future;
}

} // namespace

QFuture<bool> FolderEx::FileExist(const QString &folder, const QString &FileName)
{
    if (folder.isEmpty() || !isBareName(FileName))
        return ready(false);
    return runOnPool([folder, FileName] {
        const QFileInfo info(QDir(folder), FileName);
        // exists() follows links, so a link to a missing file counts as absent.
        return info.exists() && !info.isDir();
    });
}

QFuture<bool> FolderEx::FolderIsExist(const QString &folder, const QString &folderName)
{
    if (folder.isEmpty() || !isBareName(folderName))
        return ready(false);
    return runOnPool([folder, folderName] { return QFileInfo(QDir(folder), folderName).isDir(); });
}

void FolderEx::DeleteFolderFiles(const QString &folder)
{
    // An empty path would mean the working folder: never delete there.
    if (folder.isEmpty())
        return;
    QThreadPool::globalInstance()->start([folder] {
        const QDir dir(folder);
        // The names are collected before the first removal; hidden and system files must be asked
        // for, or entryList skips them.
        const QStringList files =
            dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : files)
            QFile::remove(dir.filePath(name));
    });
}
