#pragma once

#include "script-host/JsTemplateType.h"

#include <QList>

// The check-script templates, in the order the editor lists them.
class jaCheckScriptStringTemplate
{
public:
    jaCheckScriptStringTemplate();

    QList<JsTemplateType> jsList;
};
