#pragma once

#include <QString>

// The receive-script texts: the starting text of a new one and the two built-ins.
class jsRecriceScriptTemplate
{
public:
    jsRecriceScriptTemplate();

    QString EmptyFunction;
    QString AddTimestamp; // "Add Timestamp.js"
    QString Autopostback; // "Auto postback.js"
};
