/*
 * Specialises the shared script editor for check scripts, which work on bytes rather than text.
 * PageKind supplies the folder, setting names and empty template to the base class, and RunTest
 * turns the sample input into bytes before running the script.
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

// Static because the constructor calls it while the base class is still being built.
ScriptEditorModel::Kind EditJsCheckFilePage::PageKind()
{
    return {ScriptFolder::Check(), QStringLiteral("JsTxtIn"), QStringLiteral("JsTxtIsHex"),
            jsCheckScriptString().EmptyFunction};
}

QString EditJsCheckFilePage::CurrentSelection() const
{
    return uartPage() ? uartPage()->SendJsSelection() : QString();
}

QString EditJsCheckFilePage::RunTest(ChakraHost &host, const QString &script, const QString &input)
{
    const QByteArray in = TypeExtension::ToBytes(input, Model()->isHexOld(), CurrentEncoding());
    std::optional<QByteArray> out;
    const QString result = host.runScript(script, in, out);
    // Both conditions are needed: the result text tells whether the run succeeded, and the
    // optional must hold a value before it is dereferenced below.
    if (result != QLatin1String("no error") || !out)
        return QStringLiteral("error -> ") + result;
    return QStringLiteral("In  -> ") + TypeExtension::ToHexString(in, in.size()) + QLatin1Char('\n')
           + QStringLiteral("Out -> ") + TypeExtension::ToHexString(*out, out->size());
}
