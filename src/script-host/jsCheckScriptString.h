#pragma once

#include <QString>

// The check-script texts: the starting text of a new one and the two built-ins.
class jsCheckScriptString
{
public:
    jsCheckScriptString();

    QString EmptyFunction;
    QString ADD8;         // "ADD8.js"
    QString CRC16_Modbus; // "CRC16-Modbus.js"
};
