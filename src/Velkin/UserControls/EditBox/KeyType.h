#pragma once

#include <QString>
#include <Qt>

// A key press as the worker loop needs it; QKeyEvent itself cannot be queued.
struct KeyType
{
    int Key = 0;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
};
