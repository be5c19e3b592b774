/*
 * Fits the script editor page to check scripts by giving its base class the folder, setting keys
 * and starting text to use. RunTest turns the sample input into bytes, has the host run the script
 * on them asynchronously, and formats the finished run as the text of the returned future.
 */
#include "View/EditJsCheckFilePage.h"

#include "Velkin/foundation/TypeExtension.h"
#include "script-host/ChakraHost.h"
#include "script-host/jsCheckScriptString.h"

EditJsCheckFilePage::EditJsCheckFilePage(std::unique_ptr<ScriptEditorTerminal> uartPage, QWidget *parent)
    : ScriptEditorPage(PageKind(), QStringLiteral("ScriptEditorCheckTitle"), false, std::move(uartPage), parent)
{
    setObjectName(QStringLiteral("EditJsCheckFilePage"));
}

ScriptEditorModel::Kind EditJsCheckFilePage::PageKind()
{
    return {ScriptFolder::Check(), QStringLiteral("JsTxtIn"), QStringLiteral("JsTxtIsHex"),
            jsCheckScriptString().EmptyFunction};
}

QString EditJsCheckFilePage::CurrentSelection() const
{
    return uartPage() ? uartPage()->SendJsSelection() : QString();
}

QFuture<QString> EditJsCheckFilePage::RunTest(ChakraHost &host, const QString &script, const QString &input)
{
    const QByteArray in = TypeExtension::ToBytes(input, Model()->isHexOld(), CurrentEncoding());
    // Where the terminal's checks run: the same engine, and the window stays live.
    return host.runCheckScriptAsync(script, in).then(QtFuture::Launch::Sync, [in](const ChakraHost::CheckRun &run) {
        // Success needs both the exact message "no error" and a byte result; otherwise the message
        // is shown as an error. The lambda captures only the input bytes, not the page.
        if (run.message != QLatin1String("no error") || !run.bytes)
            return QStringLiteral("error -> ") + run.message;
        return QStringLiteral("In  -> ") + TypeExtension::ToHexString(in, in.size()) + QLatin1Char('\n')
               + QStringLiteral("Out -> ") + TypeExtension::ToHexString(*run.bytes, run.bytes->size());
    });
}
