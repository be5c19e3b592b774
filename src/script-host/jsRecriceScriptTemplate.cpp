/*
 * Loads the three receive-script texts from Qt resource paths while constructing, so code that
 * uses the members later reads no resource.
 */
#include "script-host/jsRecriceScriptTemplate.h"

#include "script-host/BuiltInScriptText.h"

jsRecriceScriptTemplate::jsRecriceScriptTemplate()
    : EmptyFunction(BuiltInScriptText::Read(QStringLiteral(":/scripts/receive/EmptyFunction.js"))),
      AddTimestamp(BuiltInScriptText::Read(QStringLiteral(":/scripts/receive/AddTimestamp.js"))),
      Autopostback(BuiltInScriptText::Read(QStringLiteral(":/scripts/receive/Autopostback.js")))
{
}
