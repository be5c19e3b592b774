#pragma once

#include <QString>

// The application's display name and version, as set on the application object
// at start-up.
class PackageInfo
{
public:
    // Major, minor and build joined by "."; the revision is not shown.
    static QString AppVersion();
    static QString AppVersion(const QString &fullVersion);
    static QString AppName();

private:
    PackageInfo() = default;
};
