/*
 * Reads, replaces and creates the small text files of the command lists in one call each, keeping
 * no state between calls.
 */
#include "UserControls/CmdFileIo.h"

#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

std::optional<QString> CmdFileIo::ReadText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file can open and still fail to read (an I/O error): that is no text.
    const QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromUtf8(data);
}

bool CmdFileIo::WriteText(const QString &path, const QString &text)
{
    return bool(SafeFileWriter::Write(path, text.toUtf8()));
}

bool CmdFileIo::OpenOrCreate(const QString &path)
{
    if (QFileInfo::exists(path))
        return QFileInfo(path).isFile();
    QFile f(path);
    // NewOnly makes the open fail rather than empty a file that appeared after the check above;
    // the second test then still reports that file as present.
    return f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || QFileInfo(path).isFile();
}

QString CmdFileIo::CommandFolder()
{
    const QString folder = QDir(AppConfig::LocalFolder()).filePath(QStringLiteral("CustomCmd"));
    QDir().mkpath(folder);
    return folder;
}
