/*
 * Forwards script calls to the terminal when one is set; reading the received text needs none.
 */
#include "script-host/ScriptBridge.h"

#include "script-host/ScriptTerminal.h"

void ScriptBridge::WriteToReceiveBox(const QString &text, bool hasColour, const QString &colourName)
{
    // Without hasColour, colourName is ignored and a null string goes on.
    if (m_terminal)
        m_terminal->WriteToReciveBox(text, hasColour ? colourName : QString());
}

QString ScriptBridge::GetString() const
{
    // A null text becomes an empty, non-null one.
    return m_received.isNull() ? QStringLiteral("") : m_received;
}

bool ScriptBridge::IsHexDisplay() const
{
    return m_terminal && m_terminal->IsHexDisplay();
}

void ScriptBridge::WriteToSendPort(const QString &text, bool isHex)
{
    if (m_terminal)
        m_terminal->JsSendString(text, isHex);
}
