#pragma once

#include "Velkin/ChartControls/ChartEnums.h"
#include "Velkin/ChartControls/WaveInfo.h"

// A line added, deleted or changed in the settings panel. For Add, IsAdd true
// appends the line and false inserts it first.
struct LineChangeEventArgs
{
    LineChangeEventArgs(const WaveInfo &line, LineMode mode, bool isAdd = true)
        : Line(line), Mode(mode), IsAdd(isAdd)
    {
    }
    WaveInfo Line;
    LineMode Mode;
    bool IsAdd;
};
