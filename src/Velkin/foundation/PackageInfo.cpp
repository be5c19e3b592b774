/*
 * Reads name and version from Qt's application object and shortens the version to three parts.
 */
#include "Velkin/foundation/PackageInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QVersionNumber>

QString PackageInfo::AppVersion()
{
    return AppVersion(QCoreApplication::applicationVersion());
}

QString PackageInfo::AppVersion(const QString &fullVersion)
{
    const QVersionNumber v = QVersionNumber::fromString(fullVersion);
    return QStringLiteral("%1.%2.%3").arg(v.majorVersion()).arg(v.minorVersion()).arg(v.microVersion());
}

QString PackageInfo::AppName()
{
    return QGuiApplication::applicationDisplayName();
}
