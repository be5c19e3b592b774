/*
 * Checks a name as a single file name and joins it to a folder only when it passes.
 */
#include "script-host/SafeFileName.h"

#include <QDir>

bool SafeFileName::IsSafe(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // Backslash too: a name made on another system must not look like a path.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

std::optional<QString> SafeFileName::PathIn(const QString &folder, const QString &name,
                                            const QString &suffix)
{
    // The bare name is tested first because a suffix can hide a bad one: "." plus ".js" gives
    // "..js", which would pass the second test.
    if (!IsSafe(name))
        return std::nullopt;
    const QString fileName = name + suffix;
    if (!IsSafe(fileName))
        return std::nullopt;
    return QDir(folder).filePath(fileName);
}
