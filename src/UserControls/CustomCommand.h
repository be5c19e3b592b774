#pragma once

#include <QString>
#include <QStringList>

// One command list of the editor: its name (the file name without ".ini"). The
// commands themselves live in the file.
struct CustomCommand
{
    QString Name;
    QStringList Cmds;
};
