/*
 * Joins the parts of a device label, leaving out those that are unknown.
 */
#include "platform/SerialDeviceInfo.h"

QString SerialDeviceInfo::DisplayName() const
{
    QString name = Description.isEmpty() ? Node : Description + QStringLiteral(" - ") + Node;
    if (ComNumber > 0)
        name += QStringLiteral(" (") + ComName() + QLatin1Char(')');
    return name;
}
