/*
 * Falls back to the home folder when the platform names no writable location or its folder is
 * missing.
 */
#include "Velkin/foundation/PickerFolder.h"

#include <QDir>
#include <QFileInfo>

QString PickerFolder::Start(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QDir::homePath();
}
