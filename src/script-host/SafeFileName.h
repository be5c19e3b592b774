#pragma once

#include <QString>
#include <optional>

// The one gate for names that become file names inside a folder of ours (script
// names, template names). A safe name has no path separator, no control
// character, is not "." or "..", is not empty, and so cannot leave the folder.
class SafeFileName
{
public:
    static bool IsSafe(const QString &name);
    // folder/name + suffix when name is safe, otherwise nothing.
    static std::optional<QString> PathIn(const QString &folder, const QString &name,
                                         const QString &suffix = QString());
};
