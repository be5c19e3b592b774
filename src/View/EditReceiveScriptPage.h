#pragma once

#include "View/ScriptEditorPage.h"

// The receive-script editor: the scripts of "JsReceiveScript", whose test run
// hands the sample input to the script as received text and shows what the run
// returns; its help button explains the script interface.
class EditReceiveScriptPage : public ScriptEditorPage
{
    Q_OBJECT
public:
    explicit EditReceiveScriptPage(std::unique_ptr<ScriptEditorTerminal> uartPage = nullptr,
                                   QWidget *parent = nullptr);

    static inline const QString folderName = QStringLiteral("JsReceiveScript");
    static ScriptEditorModel::Kind PageKind();

    // The help file for a language tag (the default text "WinOSLanguage").
    static QString HelpFileName(const QString &languageTag);
    // The help text in the interface language, "help file read err" when it
    // cannot be read.
    QString HelpText() const;
    // Where the help files are; the compiled-in ":/help" unless changed.
    void SetHelpFolder(const QString &folder) { m_helpFolder = folder; }

protected:
    QString CurrentSelection() const override;
    QFuture<QString> RunTest(ChakraHost &host, const QString &script, const QString &input) override;
    void BtnHelp_Click() override;

private:
    QString m_helpFolder = QStringLiteral(":/help");
};
