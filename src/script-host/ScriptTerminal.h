#pragma once

#include <QString>

// What user scripts reach on the terminal page through "receive" and "send".
// The terminal page implements it and registers itself with
// ChakraHost::SetUartPage; a page that goes away unregisters itself here, so the
// host never calls a dead page.
//
// All three are called on the GUI thread, from inside a script run.
class ScriptTerminal
{
public:
    ScriptTerminal() = default;
    ScriptTerminal(const ScriptTerminal &) = delete;
    ScriptTerminal &operator=(const ScriptTerminal &) = delete;
    virtual ~ScriptTerminal();

    // receive.write: append text to the received-data view, scrolled to the end,
    // in the colour NameToColor gives for colourName; a null or unknown name
    // means the view's default colour. Afterwards the page's last written
    // character is the text's last character (when the text is not empty).
    virtual void WriteToReciveBox(const QString &text, const QString &colourName) = 0;

    // send.write: send text through the open port with the page's line ending and
    // encoding, or as hexadecimal bytes when isHex; no echo, no check script.
    // Reports "ComNoOpen" / "HEXLegalChar" itself.
    virtual void JsSendString(const QString &text, bool isHex) = 0;

    // receive.isHexDisplay: whether received data is shown as hexadecimal.
    virtual bool IsHexDisplay() const = 0;
};
