/*
 * Loads the three check-script texts from Qt resource paths in the initialiser list, so a
 * constructed object already holds them.
 */
#include "script-host/jsCheckScriptString.h"

#include "script-host/BuiltInScriptText.h"

jsCheckScriptString::jsCheckScriptString()
    : EmptyFunction(BuiltInScriptText::Read(QStringLiteral(":/scripts/check/EmptyFunction.js"))),
      ADD8(BuiltInScriptText::Read(QStringLiteral(":/scripts/check/ADD8.js"))),
      CRC16_Modbus(BuiltInScriptText::Read(QStringLiteral(":/scripts/check/CRC16-Modbus.js")))
{
}
