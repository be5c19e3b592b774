#pragma once

#include <QtGlobal>

// The kind of device the application runs on.
enum class DeviceFamily : qint32 {
    Unknown = 0,
    Desktop = 1,
    Mobile = 2,
    Team = 3,
    IoT = 4,
    Xbox = 5,
};
