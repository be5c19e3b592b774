#pragma once

#include <QStandardPaths>
#include <QString>

// The folder a file picker opens in: the standard folder when it exists, else
// the home folder. A picker given a folder that does not exist opens in its
// parent and types the missing name into the file-name box.
class PickerFolder
{
public:
    static QString Start(QStandardPaths::StandardLocation location);

private:
    PickerFolder() = default;
};
