#pragma once

#include "View/ScriptEditorPage.h"

// The check-script editor: the scripts of "JsCheckScript", whose test run
// hands the sample input to the script as bytes and shows the bytes in and out.
class EditJsCheckFilePage : public ScriptEditorPage
{
    Q_OBJECT
public:
    explicit EditJsCheckFilePage(std::unique_ptr<ScriptEditorTerminal> uartPage = nullptr,
                                 QWidget *parent = nullptr);

    static ScriptEditorModel::Kind PageKind();

protected:
    QString CurrentSelection() const override;
    QFuture<QString> RunTest(ChakraHost &host, const QString &script, const QString &input) override;
};
