/*
 * Looks up the page afresh for each question and, for script matters, the UartScripts object among
 * its direct children. Nothing found is stored, so once the page or its script side is destroyed
 * the answers become null, an empty string or index 0, and a request to rebuild the lists does
 * nothing.
 */
#include "View/ScriptEditorUartLink.h"

#include "View/UartPage.h"
#include "View/UartScripts.h"
#include "Velkin/ports/EncodeType.h"

namespace {

UartScripts *scriptsOf(UartPage *page)
{
    return page ? page->findChild<UartScripts *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

ScriptEditorUartLink::ScriptEditorUartLink(UartPage *page, EncodeType *encodeType)
    : m_page(page), m_encodeType(encodeType)
{
}

std::unique_ptr<ScriptEditorTerminal> ScriptEditorUartLink::Make(UartPage *page, EncodeType *encodeType)
{
    return std::make_unique<ScriptEditorUartLink>(page, encodeType);
}

ChakraHost *ScriptEditorUartLink::ScriptHost()
{
    UartScripts *scripts = scriptsOf(m_page);
    return scripts ? &scripts->Host() : nullptr;
}

QString ScriptEditorUartLink::SendJsSelection() const
{
    const UartScripts *scripts = scriptsOf(m_page);
    return scripts ? scripts->SendJsSelection() : QString();
}

QString ScriptEditorUartLink::ReceiveJsSelection() const
{
    const UartScripts *scripts = scriptsOf(m_page);
    return scripts ? scripts->ReceiveJsSelection() : QString();
}

int ScriptEditorUartLink::LineBreakIndex() const
{
    return m_page ? m_page->Vm()->CmbLineBreakIndex() : 0;
}

Encoding ScriptEditorUartLink::CurrentEncoding() const
{
    // However the encoding was obtained, callers never see an invalid one: it is replaced by
    // UTF-8.
    const Encoding encoding = m_encodeType ? Encoding::FromName(m_encodeType->encoding()) : Encoding();
    return encoding.IsValid() ? encoding : Encoding::UTF8();
}

void ScriptEditorUartLink::InitCheckScriptAsync()
{
    if (UartScripts *scripts = scriptsOf(m_page))
        scripts->InitCheckScriptAsync();
}
