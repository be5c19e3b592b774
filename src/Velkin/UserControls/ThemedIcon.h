#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// An icon of the project's SVG resources drawn in one colour (the theme's
// button text), so it stays visible in Light and Dark. Null when the resource
// cannot be rendered.
QIcon ThemedIcon(const QString &resource, const QColor &colour);
