/*
 * Forwards script calls to the page that ChakraHost holds at that moment, looked up anew on each
 * call.
 */
#include "script-host/ScriptBridge.h"

#include "script-host/ChakraHost.h"
#include "script-host/ScriptTerminal.h"

void ScriptBridge::WriteToReceiveBox(const QString &text, bool hasColour, const QString &colourName)
{
    // Without a colour a null string is passed, whatever colourName holds, and the page takes null
    // as its default colour.
    if (ScriptTerminal *page = ChakraHost::uartPage())
        page->WriteToReciveBox(text, hasColour ? colourName : QString());
}

QString ScriptBridge::GetString() const
{
    const QString text = ChakraHost::recriveStr();
    return text.isNull() ? QStringLiteral("") : text;
}

bool ScriptBridge::IsHexDisplay() const
{
    const ScriptTerminal *page = ChakraHost::uartPage();
    return page && page->IsHexDisplay();
}

void ScriptBridge::WriteToSendPort(const QString &text, bool isHex)
{
    if (ScriptTerminal *page = ChakraHost::uartPage())
        page->JsSendString(text, isHex);
}
