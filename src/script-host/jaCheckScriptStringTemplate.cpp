/*
 * Fills jsList at construction with two checksum templates, each a name, a note and the script
 * text that BuiltInScriptText::Read loads from a Qt resource path.
 */
#include "script-host/jaCheckScriptStringTemplate.h"

#include "script-host/BuiltInScriptText.h"

jaCheckScriptStringTemplate::jaCheckScriptStringTemplate()
{
    jsList.append({QStringLiteral("ADD8-ASCII"),
                   QStringLiteral("Notes: ASCII ADD8  Character Format checksum"),
                   BuiltInScriptText::Read(QStringLiteral(":/scripts/templates/ADD8-ASCII.js"))});
    jsList.append({QStringLiteral("ADD16"), QStringLiteral("Notes: Checksum 16 byte"),
                   BuiltInScriptText::Read(QStringLiteral(":/scripts/templates/ADD16.js"))});
}
