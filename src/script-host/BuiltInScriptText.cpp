/*
 * Loads a whole resource as UTF-8 text; a path that cannot be opened gives a null string.
 */
#include "script-host/BuiltInScriptText.h"

#include <QFile>

QString BuiltInScriptText::Read(const QString &resourcePath)
{
    QFile file(resourcePath);
    // Opened without QIODevice::Text, which would turn CR LF into LF.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
