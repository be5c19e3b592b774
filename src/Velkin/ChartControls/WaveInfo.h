#pragma once

#include <QString>

// One configured line as the line file and the settings panel know it.
struct WaveInfo
{
    QString Name;
    QString LineWidth;
    QString LineStyle;
    QString LineColor;
    QString WaveType;

    friend bool operator==(const WaveInfo &, const WaveInfo &) = default;
};
