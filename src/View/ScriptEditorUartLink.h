#pragma once

#include "View/ScriptEditorTerminal.h"

#include <QPointer>
#include <memory>

class EncodeType;
class UartPage;

// The script editors' view of the real terminal page. Both objects are watched:
// when one goes away first (the program ends with an editor open) the editor
// gets neutral answers instead of a dangling page.
class ScriptEditorUartLink final : public ScriptEditorTerminal
{
public:
    ScriptEditorUartLink(UartPage *page, EncodeType *encodeType);

    // The navigation parameter an editor page takes.
    static std::unique_ptr<ScriptEditorTerminal> Make(UartPage *page, EncodeType *encodeType);

    ChakraHost *ScriptHost() override;
    QString SendJsSelection() const override;
    QString ReceiveJsSelection() const override;
    int LineBreakIndex() const override;
    Encoding CurrentEncoding() const override;
    void InitCheckScriptAsync() override;

private:
    QPointer<UartPage> m_page;
    QPointer<EncodeType> m_encodeType;
};
