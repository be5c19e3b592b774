#pragma once

#include "Velkin/UserControls/EditBox/TextRange.h"

#include <QColor>
#include <QString>
#include <optional>

// One piece of text with its placement: an appended text with its colour, or the
// text of an insertion with the range it replaces and where the caret goes.
struct TxtStringType
{
    QString Txt;
    std::optional<QColor> Foreground; // null: the view's foreground
    TextRange range;
    TextRange NewRange;
    std::optional<int> TextChangeLength;
    // Order of arrival among all queued items; a Clear drops only older texts.
    quint64 Seq = 0;
    // An appended text's request to scroll to the end and put the caret there.
    bool ToBottom = false;
};
