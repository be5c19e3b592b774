#pragma once

#include <QString>

// A named check-script template the editor can turn into a new script file.
struct JsTemplateType
{
    QString Name;    // also the name of the file it produces
    QString Note;    // one line shown under the name
    QString Content; // the script text
};
