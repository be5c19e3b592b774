/*
 * Drives a script editor page: choosing, editing, saving, adding and deleting script files, and
 * trying the editor's text on a sample input. The constructor builds the widgets, connects them
 * and then takes the terminal link; showing the page loads names and stored input, hiding it
 * notifies the terminal. A newly selected file ends up in loadSelected, by way of RequestLeave
 * when another file was selected before. File access goes through m_model, while m_fileText holds
 * the last loaded or saved text to compare against. Dialog answers and test results arrive later
 * in callbacks, when the selection or the page may have changed.
 */
#include "View/ScriptEditorPage.h"

#include "View/UartSendText.h"
#include "Velkin/UserControls/Dialog.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/UserControls/PopupPlacement.h"
#include "Velkin/foundation/TextBoxEx.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextCursor>

ScriptEditorPage::ScriptEditorPage(ScriptEditorModel::Kind kind, const QString &titleKey, bool withHelp,
                                   std::unique_ptr<ScriptEditorTerminal> parameter, QWidget *parent)
    : QWidget(parent), m_model(std::move(kind))
{
    // Has to run before wireEvents, which connects the widgets created here through their member
    // pointers.
    buildPage(titleKey, withHelp);
    wireEvents();
    OnNavigatedTo(std::move(parameter));
}

// The destructor body runs before the members are destroyed and before QWidget deletes its
// children. Left to QWidget, the dialog would answer when m_model is already gone. With no
// question open the pointer is null and the delete does nothing.
ScriptEditorPage::~ScriptEditorPage()
{
    // An open question answers None as it goes: it must find the page whole.
    delete m_question.data();
}

void ScriptEditorPage::OnNavigatedTo(std::unique_ptr<ScriptEditorTerminal> parameter)
{
    m_uartPage = std::move(parameter);
}

void ScriptEditorPage::wireEvents()
{
    connect(&m_model, &BindingNotifyBase::PropertyChanged, this, [this](const QString &name) {
        if (name == QLatin1String("IsShowSave"))
            BtnSave->setVisible(m_model.IsShowSave());
    });
    // The selection model exists since buildFileColumn set the view's model. Setting another model
    // on the view later would replace it, and this connection would stay with the old one.
    connect(listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &, const QItemSelection &deselected) { listView_SelectionChanged(deselected); });
    // The connection is kept so that loadSelected can cut it while it fills the editor.
    m_jsShowTextChanged = connect(jsShow, &QPlainTextEdit::textChanged, this, &ScriptEditorPage::jsShow_TextChanged);
    jsShow->installEventFilter(this);
    connect(BtnSave, &QPushButton::clicked, this, &ScriptEditorPage::BtnSave_Click);
    connect(BtnRun, &QPushButton::clicked, this, &ScriptEditorPage::BtnRun_Click);
    connect(BtnAdd, &QPushButton::clicked, this, &ScriptEditorPage::BtnAdd_Click);
    connect(BtnDelete, &QPushButton::clicked, this, &ScriptEditorPage::BtnDelete_Click);
    connect(BtnTemplate, &QPushButton::clicked, this, &ScriptEditorPage::BtnTemplate_Click);
    connect(BtnTemplateList, &QPushButton::clicked, this, &ScriptEditorPage::BtnTemplateList_Click);
    if (BtnHelp)
        connect(BtnHelp, &QPushButton::clicked, this, &ScriptEditorPage::BtnHelp_Click);
    connect(TxtIn, &QPlainTextEdit::textChanged, this, &ScriptEditorPage::TxtIn_TextChanged);
    TxtIn->installEventFilter(this);
    // The mode buttons are wired to clicked, not toggled: setChecked does not emit clicked, so
    // restoring the stored mode on load converts no text.
    connect(RbAscii, &QRadioButton::clicked, this, &ScriptEditorPage::RbAscii_Click);
    connect(RbHex, &QRadioButton::clicked, this, &ScriptEditorPage::RbHex_Click);
    connect(InputName, &QLineEdit::textChanged, this, &ScriptEditorPage::InputName_TextChanged);
    InputName->installEventFilter(this);
}

// Returning true swallows a key press before the widget sees it. The focus loss is merely observed
// and passed on, because the text box still has to handle it itself.
bool ScriptEditorPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == jsShow && jsShow_KeyDown(key))
            return true;
        if (watched == InputName && InputName_KeyDown(key))
            return true;
    } else if (event->type() == QEvent::FocusOut && watched == TxtIn) {
        TxtIn_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void ScriptEditorPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window.
    // Loading again then would overwrite the sample input and could move the selection.
    if (!event->spontaneous())
        EditJsCheckFileControl_Loaded();
}

void ScriptEditorPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // m_loaded pairs the two steps: a hide without an earlier load does not reach the terminal.
    if (!event->spontaneous() && m_loaded)
        Page_Unloaded();
}

QString ScriptEditorPage::SelectedName() const
{
    const int index = selectedIndex();
    return index < 0 ? QString() : m_model.Names().value(index);
}

int ScriptEditorPage::selectedIndex() const
{
    // Goes by the selection, not by the view's current index: a row can be current without being
    // selected.
    const QModelIndexList rows = listView->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

QString ScriptEditorPage::editorText() const
{
    // The editor keeps line breaks as "\n"; the scripts ship with "\r\n" and
    // saving must not rewrite every line of a file that was only touched.
    QString text = jsShow->toPlainText();
    // "a\nb" is saved as "a\r\nb". The editor's text holds no "\r\n" of its own, so no line break
    // is doubled.
    if (m_fileUsesCrLf)
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

QString ScriptEditorPage::inputText() const
{
    // As typed on the terminal's send box: the line-break rules expect "\r\n".
    QString text = TxtIn->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

Encoding ScriptEditorPage::CurrentEncoding() const
{
    return m_uartPage ? m_uartPage->CurrentEncoding() : Encoding::UTF8();
}

void ScriptEditorPage::ShowNotification(const QString &uartResKey)
{
    NotificationDialog(this).Show(res.GetString(uartResKey));
}

void ScriptEditorPage::EditJsCheckFileControl_Loaded()
{
    m_loaded = true;
    // A folder that could not be read is reported, and loading goes on so that the sample input is
    // still restored.
    if (!m_model.LoadNames())
        ShowNotification(QStringLiteral("ScriptFolderError"));
    selectName(CurrentSelection());

    TxtIn->setPlainText(m_model.StoredInput());
    if (m_model.StoredIsHex())
        RbHex->setChecked(true);
    else
        RbAscii->setChecked(true);
    // This flag, not the button, decides how TxtIn_TextChanged and BtnRun_Click treat the input,
    // so it must follow the restored button.
    m_model.SetisHexOld(RbHex->isChecked());
}

void ScriptEditorPage::Page_Unloaded()
{
    m_loaded = false;
    if (m_uartPage)
        m_uartPage->InitCheckScriptAsync();
}

void ScriptEditorPage::selectName(const QString &name)
{
    const int index = m_model.IndexOf(name);
    // In a single-selection view this also selects the row, and the resulting signal loads the
    // file. A name that is not listed leaves the selection as it was.
    if (index >= 0)
        listView->setCurrentIndex(m_model.jsFileName()->index(index));
}

void ScriptEditorPage::selectQuietly(int row)
{
    {
        // Blocking the selection model keeps listView_SelectionChanged from running, which would
        // load the file or ask again. The view misses the signal too, so it must be told to
        // repaint below.
        const QSignalBlocker block(listView->selectionModel());
        listView->selectionModel()->setCurrentIndex(m_model.jsFileName()->index(row), QItemSelectionModel::ClearAndSelect);
    }
    listView->viewport()->update();
}

// Example: row 0 has typed text and the user clicks row 2. The deselected part holds row 0, which
// is quietly selected again, and RequestLeave asks about it; once agreed, showFile moves to row 2.
// A cleared selection gives an empty name and leaves the editor alone.
void ScriptEditorPage::listView_SelectionChanged(const QItemSelection &deselected)
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const QModelIndexList left = deselected.indexes();
    if (left.isEmpty()) {
        loadSelected();
        return;
    }
    // The file being left is selected again while the user is asked about its
    // typed text: Save writes to it, and Cancel stays on it.
    selectQuietly(left.first().row());
    // The name is captured instead of the row, since rows can shift while the question is open;
    // showFile looks it up again and does nothing if it is gone. If a question is already open,
    // this request is dropped and the old file stays selected.
    RequestLeave([this, name] { showFile(name); });
}

void ScriptEditorPage::showFile(const QString &name)
{
    const int index = m_model.IndexOf(name);
    if (index < 0)
        return;
    selectQuietly(index);
    loadSelected();
}

void ScriptEditorPage::loadSelected()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return;
    const std::optional<QString> text = m_model.ReadScript(name);
    if (!text) {
        // Leaving the entry selected would let Save write the old text over it.
        ShowNotification(QStringLiteral("ScriptFileReadError"));
        listView->selectionModel()->clear();
        return;
    }
    // Loading is no edit: the save button stays collapsed.
    disconnect(m_jsShowTextChanged);
    m_fileUsesCrLf = text->contains(QStringLiteral("\r\n"));
    jsShow->setPlainText(*text);
    // Read back from the editor, not copied from the file: a file's "a\r\nb" comes back as "a\nb",
    // and comparing with the raw text would report unsaved changes right after loading.
    m_fileText = jsShow->toPlainText();
    m_model.SetIsShowSave(false);
    m_jsShowTextChanged = connect(jsShow, &QPlainTextEdit::textChanged, this, &ScriptEditorPage::jsShow_TextChanged);
}

bool ScriptEditorPage::jsShow_KeyDown(QKeyEvent *event)
{
    // The keypad flag is ignored, while Tab with Shift, Ctrl or Alt is left to the editor.
    if (event->key() != Qt::Key_Tab || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    QScrollBar *scroll = jsShow->verticalScrollBar();
    const int top = scroll->value();
    QTextCursor cursor = jsShow->textCursor();
    // Setting the position drops the selection, so the spaces go in front of the selected text
    // instead of replacing it. With "bc" selected in "abcd", the result is "a    bcd" with the
    // cursor at 5.
    cursor.setPosition(cursor.selectionStart());
    cursor.insertText(QStringLiteral("    "));
    jsShow->setTextCursor(cursor);
    // Setting the text cursor can scroll the editor to it; this puts the view back where it was.
    scroll->setValue(top);
    return true;
}

void ScriptEditorPage::jsShow_TextChanged()
{
    if (selectedIndex() >= 0)
        m_model.SetIsShowSave(true);
}

void ScriptEditorPage::BtnSave_Click()
{
    saveEditor();
}

bool ScriptEditorPage::saveEditor()
{
    const QString name = SelectedName();
    if (name.isEmpty())
        return false;
    m_model.SetIsShowSave(false);
    // Keeps the "\n" form for m_fileText, since HasUnsavedText compares with the editor's own
    // text. The form with the file's line endings goes to the model alone.
    const QString shown = jsShow->toPlainText();
    if (!m_model.SaveScript(name, editorText())) {
        m_model.SetIsShowSave(true);
        ShowNotification(QStringLiteral("ScriptFileWriteError"));
        return false;
    }
    m_fileText = shown;
    return true;
}

// Compares contents, so typing a letter and removing it again counts as no change, although the
// save button has appeared by then.
bool ScriptEditorPage::HasUnsavedText() const
{
    // Without a selection there is no file the text could go to.
    return selectedIndex() >= 0 && jsShow->toPlainText() != m_fileText;
}

Dialog *ScriptEditorPage::askDialog(const char *objectName, const QString &text)
{
    auto *dialog = new Dialog(text, this);
    dialog->setObjectName(QString::fromLatin1(objectName));
    m_question = dialog;
    // Answered comes before the box is deleted: a choice made right after the
    // answer may ask again.
    connect(dialog, &ModalBox::Answered, this, [this] { m_question = nullptr; });
    return dialog;
}

void ScriptEditorPage::RequestLeave(std::function<void()> leave)
{
    // One question at a time: a second request is dropped and its leave is not kept for later.
    if (m_question)
        return;
    if (!HasUnsavedText()) {
        leave();
        return;
    }
    Dialog *dialog = askDialog("UnsavedScriptDialog", res.GetString(QStringLiteral("ScriptEditorUnsaved")).arg(SelectedName()));
    dialog->SetPrimaryButtonText(res.GetString(QStringLiteral("ScriptEditorSave")));
    dialog->SetSecondaryButtonText(res.GetString(QStringLiteral("ScriptEditorDiscard")));
    dialog->SetCloseButtonText(res.GetString(QStringLiteral("ScriptEditorCancel")));
    // Returns before the user has answered, so leave is moved into the callback. saveEditor runs
    // for the primary button alone. Discard merely skips saving: the typed text goes when leave
    // loads another file. Cancel, or a dialog closed with the page, runs nothing.
    dialog->ShowAsync(this, [this, leave = std::move(leave)](ContentDialogResult answer) {
        // A failed save keeps the page (or the file) and the text, with its error shown.
        if ((answer == ContentDialogResult::Primary && saveEditor()) || answer == ContentDialogResult::Secondary)
            leave();
    });
}

void ScriptEditorPage::BtnRun_Click()
{
    const QString input = inputText();
    if (input.isEmpty()) {
        Out->setPlainText(QStringLiteral("No input."));
        return;
    }
    if (selectedIndex() < 0) {
        Out->setPlainText(QStringLiteral("No script selected."));
        return;
    }
    const int lineBreak = m_uartPage ? m_uartPage->LineBreakIndex() : 0;
    const std::optional<QString> prepared = UartSendText::PrepareText(input, m_model.isHexOld(), lineBreak);
    if (!prepared) {
        ShowNotification(QStringLiteral("HEXLegalChar"));
        return;
    }
    // Asked for on each run instead of being kept, because the terminal can go away while the
    // editor is open.
    ChakraHost *host = m_uartPage ? m_uartPage->ScriptHost() : nullptr;
    if (!host) {
        Out->setPlainText(res.GetString(QStringLiteral("ScriptEngineMissing")));
        return;
    }
    // The editor's text, saved or not. A check run goes on while the page does.
    RunTest(*host, editorText(), *prepared).then(QtFuture::Launch::Sync, [page = QPointer<ScriptEditorPage>(this)](const QString &text) {
        // The run can outlive the page, so the guarded pointer is tested first. With the Sync
        // policy this runs on the thread that finishes the future, which RunTest must make the GUI
        // thread because Out is touched here.
        if (page)
            page->Out->setPlainText(text);
    });
}

ScriptEditorModel::AddResult ScriptEditorPage::AddJsFileAsync(const QString &name, const QString &content)
{
    const ScriptEditorModel::AddResult result = m_model.AddJsFile(name, content);
    if (result == ScriptEditorModel::AddResult::Duplicate)
        ShowNotification(QStringLiteral("DuplicateName"));
    else if (result == ScriptEditorModel::AddResult::WriteError)
        ShowNotification(QStringLiteral("ScriptFileWriteError"));
    return result;
}

void ScriptEditorPage::BtnAdd_Click()
{
    const QString name = InputName->text();
    switch (ScriptEditorModel::CheckName(name)) {
    case ScriptEditorModel::NameCheck::Empty:
        ShowNotification(QStringLiteral("FileIsNotEmpty"));
        return;
    case ScriptEditorModel::NameCheck::Illegal:
        ShowNotification(QStringLiteral("IllegalCharacters"));
        return;
    case ScriptEditorModel::NameCheck::Ok:
        break;
    }
    const auto result = AddJsFileAsync(name, ScriptEditorModel::NewFileContent(m_model.GetKind().startText, name));
    // A name that could not be written stays in the box to try again.
    if (result == ScriptEditorModel::AddResult::WriteError)
        return;
    // A duplicate name gets here too, after its notification: the existing file is selected and
    // the box cleared. If the current file has unsaved text, the selection asks first.
    selectName(name);
    InputName->clear();
    listView->scrollToBottom();
}

bool ScriptEditorPage::InputName_KeyDown(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    BtnAdd_Click();
    return true;
}

void ScriptEditorPage::InputName_TextChanged()
{
    if (TextBoxEx::CheckIllegalCharacters(InputName))
        ShowNotification(QStringLiteral("IllegalCharacters"));
}

void ScriptEditorPage::BtnDelete_Click()
{
    const QString name = SelectedName();
    if (name.isEmpty() || m_question)
        return;
    // Cancel is the default button: Enter keeps the file.
    Dialog *dialog = askDialog("DeleteScriptDialog", res.GetString(QStringLiteral("ScriptEditorDeleteAsk")).arg(name));
    // The roles differ from RequestLeave: here the primary button cancels and the secondary one
    // deletes. Swapping the texts without changing the test below would delete on Cancel.
    dialog->SetPrimaryButtonText(res.GetString(QStringLiteral("ScriptEditorCancel")));
    dialog->SetSecondaryButtonText(res.GetString(QStringLiteral("ScriptEditorDelete")));
    dialog->ShowAsync(this, [this, name](ContentDialogResult answer) {
        // deleteSelected works on whatever is selected, so the name is compared again: the file
        // the user was asked about must still be the selected one.
        if (answer == ContentDialogResult::Secondary && SelectedName() == name)
            deleteSelected();
    });
}

void ScriptEditorPage::deleteSelected()
{
    // The row must be taken before the selection is cleared, as nothing else remembers it.
    const int index = selectedIndex();
    if (index < 0)
        return;
    // Unselected first: otherwise the view selects a neighbour as the row goes
    // and loads it. The editor keeps the deleted text.
    listView->selectionModel()->clear();
    if (!m_model.DeleteScript(index)) {
        // Selected again quietly: a reload would drop the editor's unsaved text.
        selectQuietly(index);
        ShowNotification(QStringLiteral("ScriptFileDeleteError"));
        return;
    }
    listView->selectionModel()->clear();
}

void ScriptEditorPage::BtnTemplate_Click()
{
    PopupPlacement::ShowNear(TemplateFlyout, BtnTemplate);
    LvwTemplate->setFocus();
}

void ScriptEditorPage::BtnTemplateList_Click()
{
    const int row = LvwTemplate->currentRow();
    // A list can have a current row that is not selected, so both are tested. The row also serves
    // as the index into jsList, which buildTemplateFlyout adds in order.
    if (row < 0 || row >= jsTemplate.jsList.size() || !LvwTemplate->item(row)->isSelected())
        return;
    const JsTemplateType &item = jsTemplate.jsList.at(row);
    TemplateFlyout->hide();
    AddJsFileAsync(item.Name, item.Content);
}

void ScriptEditorPage::TxtIn_TextChanged()
{
    if (!m_model.isHexOld())
        return;
    TextBoxEx::CheckHexString(TxtIn);
    TextBoxEx::AppendSpaces(TxtIn);
}

void ScriptEditorPage::TxtIn_LostFocus()
{
    // Stored when the box loses focus instead of on each key press. The mode buttons store their
    // converted text themselves, since setting text from code causes no focus loss.
    m_model.StoreInput(TxtIn->toPlainText());
}

void ScriptEditorPage::RbHex_Click()
{
    // Clicking a button that is already checked emits clicked again; without this test the hex
    // digits would be converted a second time as if they were text.
    if (m_model.isHexOld())
        return;
    // Set before the text is replaced, because setPlainText triggers TxtIn_TextChanged, which
    // picks its rules by this flag.
    m_model.SetisHexOld(true);
    m_model.StoreIsHex(true);
    const QString text = inputText();
    if (text.isEmpty())
        return;
    const int lineBreak = m_uartPage ? m_uartPage->LineBreakIndex() : 0;
    TxtIn->setPlainText(UartSendText::ConvertBox(text, true, lineBreak, CurrentEncoding()));
    m_model.StoreInput(TxtIn->toPlainText());
}

void ScriptEditorPage::RbAscii_Click()
{
    if (!m_model.isHexOld())
        return;
    // Cleared first, so that the hex rules in TxtIn_TextChanged are not applied to the converted
    // text.
    m_model.SetisHexOld(false);
    m_model.StoreIsHex(false);
    const QString text = TxtIn->toPlainText();
    if (text.isEmpty())
        return;
    TxtIn->setPlainText(UartSendText::ConvertBox(text, false, 0, CurrentEncoding()));
    m_model.StoreInput(TxtIn->toPlainText());
}
