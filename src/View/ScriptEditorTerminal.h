#pragma once

#include "Velkin/foundation/Encoding.h"

#include <QString>

class ChakraHost;

// What the two script editors take from the terminal page that opened them: the
// page's script host (test runs go through the one engine the terminal uses, so
// receive.write and send.write act on the terminal), its current script choices,
// its line ending and encoding, and the re-reading of its script lists once an
// editor is left. GUI thread only.
class ScriptEditorTerminal
{
public:
    ScriptEditorTerminal() = default;
    ScriptEditorTerminal(const ScriptEditorTerminal &) = delete;
    ScriptEditorTerminal &operator=(const ScriptEditorTerminal &) = delete;
    virtual ~ScriptEditorTerminal() = default;

    // The terminal's host; null when the terminal (or its script side) is gone.
    virtual ChakraHost *ScriptHost() = 0;
    // The names chosen in the terminal's check and receive lists ("" for none).
    virtual QString SendJsSelection() const = 0;
    virtual QString ReceiveJsSelection() const = 0;
    // The terminal's line ending: 0 CR LF, 1 CR, 2 LF.
    virtual int LineBreakIndex() const = 0;
    // The terminal's current text encoding.
    virtual Encoding CurrentEncoding() const = 0;
    // Rebuilds the terminal's script lists, keeping its choices.
    virtual void InitCheckScriptAsync() = 0;
};
