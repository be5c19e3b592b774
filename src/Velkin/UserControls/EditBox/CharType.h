#pragma once

#include "Velkin/UserControls/EditBox/Size_Char.h"

#include <QColor>
#include <optional>

// One character of the text as the queries hand it out.
struct CharType
{
    int Code = 0;
    const Size_Char *Size = nullptr;
    std::optional<QColor> FgColor; // null: the view's foreground
};
