#include "Velkin/foundation/DamagedFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

std::optional<QString> KeepDamagedFile(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = path + QStringLiteral(".damaged-") + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, kept))
        return std::nullopt;
    return kept;
}
