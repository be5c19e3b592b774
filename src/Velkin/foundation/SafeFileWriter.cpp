#include "Velkin/foundation/SafeFileWriter.h"

#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

SafeFileWriter::Result failed(QSaveFile &file, QString reason)
{
    file.cancelWriting();
    if (reason.isEmpty())
        reason = QStringLiteral("unknown error");
    return {false, reason};
}

} // namespace

SafeFileWriter::Result SafeFileWriter::Write(const QString &path, const QByteArray &data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {false, file.errorString().isEmpty() ? QStringLiteral("cannot open") : file.errorString()};
    if (file.write(data) != data.size() || !file.flush())
        return failed(file, file.errorString());
    // The kernel may still refuse the data when it reaches the disk; commit()
    // syncs too but ignores the answer.
    if (::fdatasync(file.handle()) != 0)
        return failed(file, QString::fromLocal8Bit(std::strerror(errno)));
    if (!file.commit())
        return {false, file.errorString().isEmpty() ? QStringLiteral("cannot replace the file") : file.errorString()};
    return {true, QString()};
}
