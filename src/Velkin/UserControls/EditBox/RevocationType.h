#pragma once

#include <QString>

// One step of the edit history: a removal, an insertion, or both at one index.
struct RevocationType
{
    int DeleteIndex = 0;
    int DeleteLength = 0;
    QString DeleteString; // null when nothing was removed
    bool isInsert = false;
    int InsertIndex = 0;
    int InsertLength = 0;
    QString InsertString;
};
