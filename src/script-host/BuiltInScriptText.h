#pragma once

#include <QString>

// Reads one of the script texts shipped in the resources (:/scripts/...), byte
// for byte: the CR LF line endings are part of the text.
class BuiltInScriptText
{
public:
    static QString Read(const QString &resourcePath);
};
