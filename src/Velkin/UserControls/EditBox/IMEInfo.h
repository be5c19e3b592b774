#pragma once

#include "Velkin/UserControls/EditBox/CharType.h"

#include <QString>
#include <vector>

// What the input method is composing. Written by the input-method handler and read
// by the frame, both on the GUI thread.
struct IMEInfo
{
    // Everything typed through the input method since the last reset.
    QString Text;
    int StartIndex = 0;
    bool IsInput = false;
    // The composition's characters with their sizes.
    std::vector<CharType> Chars;

    QString GetText() const { return Text.size() < StartIndex ? QString() : Text.mid(StartIndex); }
};
