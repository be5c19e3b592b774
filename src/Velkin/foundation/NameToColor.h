#pragma once

#include <QColor>
#include <QString>
#include <optional>

// A colour by the name a user script gives ("Red", " deep sky blue "): case and
// blanks do not matter. Empty when the name is not known; the caller then uses its own
// default colour.
class NameToColor
{
public:
    static std::optional<QColor> Get(const QString &name);
};
