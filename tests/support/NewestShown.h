#pragma once

#include <QString>

// "" when a view with a line limit shows exactly the newest of what came: an
// unbroken tail of it, and all of it unless the view holds as many lines as
// its limit lets it keep.
inline QString NewestShownFault(const QString &shown, const QString &came, int lines, int maxLines)
{
    qsizetype same = 0;
    while (same < shown.size() && same < came.size() && shown[shown.size() - 1 - same] == came[came.size() - 1 - same])
        ++same;
    if (same < shown.size())
        return QStringLiteral("%1 of %2 shown, differing %3 from the end").arg(shown.size()).arg(came.size()).arg(same);
    if (shown.size() < came.size() && lines < maxLines)
        return QStringLiteral("%1 of %2 shown in %3 lines").arg(shown.size()).arg(came.size()).arg(lines);
    return QString();
}
