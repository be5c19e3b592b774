/*
 * Withdraws a page from ChakraHost when it is destroyed.
 */
#include "script-host/ScriptTerminal.h"

#include "script-host/ChakraHost.h"

ScriptTerminal::~ScriptTerminal()
{
    ChakraHost::ClearUartPage(this);
}
