#pragma once

#include "View/ScriptEditorModel.h"
#include "View/ScriptEditorTerminal.h"
#include "Velkin/foundation/ResourceText.h"
#include "script-host/jaCheckScriptStringTemplate.h"

#include <QFuture>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class ChakraHost;
class Dialog;
class QFrame;
class QItemSelection;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// What the check-script and receive-script editors share: the file list of one
// script folder, the editor with its save button, new files from the starting
// text or a template, deleting, and test runs of the editor's text (saved or
// not) on a sample input through the terminal's script host. The two pages
// differ only in their folder, settings keys, starting text, the run itself and
// the receive page's help button.
//
// Every element carries its name as objectName. The page is shown in the main
// window's overlay frame; showing it is its Loaded step, hiding it (going back)
// its Unloaded step, which asks the terminal to re-read its script lists.
class ScriptEditorPage : public QWidget
{
    Q_OBJECT
public:
    ~ScriptEditorPage() override;

    // The terminal page that opened the editor (the navigation parameter).
    void OnNavigatedTo(std::unique_ptr<ScriptEditorTerminal> parameter);
    ScriptEditorTerminal *uartPage() const { return m_uartPage.get(); }

    ScriptEditorModel *Model() { return &m_model; }
    // The selected script name, "" when none.
    QString SelectedName() const;

    // Lists the folder, selects the terminal's current script (loading it) and
    // restores the sample input.
    void EditJsCheckFileControl_Loaded();
    // Creates the file of name with content and lists it, or tells the user why
    // not ("DuplicateName", or a write error).
    ScriptEditorModel::AddResult AddJsFileAsync(const QString &name, const QString &content);

    // Whether the editor holds text that differs from the selected file.
    bool HasUnsavedText() const;
    // The user asks to leave the selected file's text (going back, or choosing
    // another file): leave runs at once when nothing typed would be lost;
    // otherwise once the user has saved (and the save worked) or discarded the
    // text, and never when they cancel.
    void RequestLeave(std::function<void()> leave);

    // Elements.
    QListView *listView = nullptr;
    QPlainTextEdit *jsShow = nullptr;
    QPushButton *BtnSave = nullptr;
    QPlainTextEdit *Out = nullptr;
    QPushButton *BtnRun = nullptr;
    QPlainTextEdit *TxtIn = nullptr;
    QRadioButton *RbAscii = nullptr;
    QRadioButton *RbHex = nullptr;
    QLineEdit *InputName = nullptr;
    QPushButton *BtnAdd = nullptr;
    QPushButton *BtnDelete = nullptr;
    QPushButton *BtnTemplate = nullptr;
    QFrame *TemplateFlyout = nullptr;
    QListWidget *LvwTemplate = nullptr;
    QPushButton *BtnTemplateList = nullptr;
    QPushButton *BtnHelp = nullptr; // receive page only

    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    ScriptEditorPage(ScriptEditorModel::Kind kind, const QString &titleKey, bool withHelp,
                     std::unique_ptr<ScriptEditorTerminal> parameter, QWidget *parent);

    // The terminal's current choice for this page's kind of script.
    virtual QString CurrentSelection() const = 0;
    // Runs script on the prepared sample input and gives the text for Out; a
    // run that goes on off the GUI thread finishes the future on it.
    virtual QFuture<QString> RunTest(ChakraHost &host, const QString &script, const QString &input) = 0;
    virtual void BtnHelp_Click() {}

    Encoding CurrentEncoding() const;
    void ShowNotification(const QString &uartResKey);

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

    ResourceMap res{QStringLiteral("UartRes")};
    jaCheckScriptStringTemplate jsTemplate;

private:
    void buildPage(const QString &titleKey, bool withHelp);
    QWidget *buildFileColumn();
    QWidget *buildEditorColumn();
    QWidget *buildRunColumn(bool withHelp);
    void buildTemplateFlyout();
    void wireEvents();

    void Page_Unloaded();
    void listView_SelectionChanged(const QItemSelection &deselected);
    void showFile(const QString &name);
    void loadSelected();
    bool jsShow_KeyDown(QKeyEvent *event);
    void jsShow_TextChanged();
    void BtnSave_Click();
    void BtnRun_Click();
    void BtnAdd_Click();
    void BtnDelete_Click();
    void BtnTemplate_Click();
    void BtnTemplateList_Click();
    void TxtIn_TextChanged();
    void TxtIn_LostFocus();
    void RbAscii_Click();
    void RbHex_Click();
    void InputName_TextChanged();
    bool InputName_KeyDown(QKeyEvent *event);
    bool saveEditor();
    void deleteSelected();
    Dialog *askDialog(const char *objectName, const QString &text);
    void selectName(const QString &name);
    void selectQuietly(int row);
    int selectedIndex() const;
    QString editorText() const;
    QString inputText() const;

    ScriptEditorModel m_model;
    std::unique_ptr<ScriptEditorTerminal> m_uartPage;
    QMetaObject::Connection m_jsShowTextChanged;
    QString m_fileText; // the selected file's text as the editor shows it, once loaded or saved
    QPointer<Dialog> m_question; // the open leave or delete question
    bool m_loaded = false;
    bool m_fileUsesCrLf = false; // the loaded file's line ending, kept when saving
};
