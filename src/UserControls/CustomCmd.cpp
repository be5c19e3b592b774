/*
 * Builds the editor and keeps the list widget, m_listCmd and the path of the selected list's file
 * in step. Selecting a row drives the rest: the handler stores the name, opens the file and loads
 * its text through ShowCmdAsync. The three small forms write their line straight to the file and
 * reload the box, while text typed into the box reaches the file only through the save button,
 * once CheckLines accepts it. InitAsync has to run before a list is added or selected, because it
 * sets the folder that the paths are built from. An empty file member means that no list can be
 * written.
 */
#include "UserControls/CustomCmd.h"

#include "UserControls/CmdFileIo.h"
#include "UserControls/CmdListLine.h"
#include "UserControls/ExCommandText.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TextBoxEx.h"
#include "Velkin/foundation/TypeExtension.h"
#include "script-host/SafeFileName.h"

#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// Setting that remembers the selected list by name, not by position, so it still fits after lists
// are added or deleted.
const QString SelectedKey = QStringLiteral("CustomCmdSelectedCmd");
const QString Ext = QStringLiteral(".ini");

} // namespace

CustomCmd::CustomCmd(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customCmd"));
    buildControl();
}

const QStringList &CustomCmd::ListBaudRate() const { return CmdListLine::ListBaudRate(); }

void CustomCmd::buildControl()
{
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    auto *left = new QVBoxLayout;
    LvwCmd = new QListWidget(this);
    LvwCmd->setObjectName(QStringLiteral("LvwCmd"));
    LvwCmd->setSelectionMode(QAbstractItemView::SingleSelection);
    left->addWidget(LvwCmd, 1);

    auto *forms = new QGridLayout;
    TxtName = new QLineEdit(this);
    TxtName->setObjectName(QStringLiteral("TxtName"));
    TxtName->setPlaceholderText(GetResString("UartRes", "ExCmdNameHint"));
    BtnAdd = new QPushButton(GetResString("UartRes", "ExCmdNewList"), this);
    BtnAdd->setObjectName(QStringLiteral("BtnAdd"));
    forms->addWidget(TxtName, 0, 0);
    forms->addWidget(BtnAdd, 0, 1);

    TxtSendCmd = new QLineEdit(QStringLiteral("1"), this);
    TxtSendCmd->setObjectName(QStringLiteral("TxtSendCmd"));
    TxtSendCmd->setPlaceholderText(GetResString("UartRes", "ExCmdRowHint"));
    BtnSendCmd = new QPushButton(GetResString("UartRes", "ExCmdAddSend"), this);
    BtnSendCmd->setObjectName(QStringLiteral("BtnSendCmd"));
    forms->addWidget(TxtSendCmd, 1, 0);
    forms->addWidget(BtnSendCmd, 1, 1);

    TxtDelay = new QLineEdit(QStringLiteral("1"), this);
    TxtDelay->setObjectName(QStringLiteral("TxtDelay"));
    TxtDelay->setPlaceholderText(GetResString("UartRes", "ExCmdDelayHint"));
    BtnDelay = new QPushButton(GetResString("UartRes", "ExCmdAddDelay"), this);
    BtnDelay->setObjectName(QStringLiteral("BtnDelay"));
    forms->addWidget(TxtDelay, 2, 0);
    forms->addWidget(BtnDelay, 2, 1);

    CmbBaudRate = new QComboBox(this);
    CmbBaudRate->setObjectName(QStringLiteral("CmbBaudRate"));
    CmbBaudRate->addItems(ListBaudRate());
    // A combo box that is not editable ignores a text it has no entry for, so this start value has
    // to be one of the listed rates.
    CmbBaudRate->setCurrentText(QStringLiteral("9600"));
    BtnChangeBaudTate = new QPushButton(GetResString("UartRes", "ExCmdAddBaud"), this);
    BtnChangeBaudTate->setObjectName(QStringLiteral("BtnChangeBaudTate"));
    forms->addWidget(CmbBaudRate, 3, 0);
    forms->addWidget(BtnChangeBaudTate, 3, 1);

    BtnDel = new QPushButton(GetResString("UartRes", "ExCmdDelete"), this);
    BtnDel->setObjectName(QStringLiteral("BtnDel"));
    forms->addWidget(BtnDel, 4, 0, 1, 2);
    left->addLayout(forms);
    root->addLayout(left, 1);

    auto *right = new QVBoxLayout;
    TxtShow = new QPlainTextEdit(this);
    TxtShow->setObjectName(QStringLiteral("TxtShow"));
    TxtShow->setLineWrapMode(QPlainTextEdit::NoWrap);
    TxtShow->setPlaceholderText(GetResString("UartRes", "ExCmdCreateList"));
    TxtShow->setReadOnly(true); // until a list is selected: typing would have nowhere to go
    BtnTxtShowSave = new QPushButton(GetResString("UartRes", "ExCmdSaveText"), this);
    BtnTxtShowSave->setObjectName(QStringLiteral("BtnTxtShowSave"));
    BtnTxtShowSave->hide();
    right->addWidget(TxtShow, 1);
    right->addWidget(BtnTxtShowSave, 0, Qt::AlignRight);
    root->addLayout(right, 1);

    // Connected last, when every element exists and has its start value, so no handler runs on a
    // half-built editor. Enter in the row field goes through TxtSendCmd_KeyDown, which also places
    // the cursor; Enter in the other two fields does what their button does.
    connect(LvwCmd, &QListWidget::itemSelectionChanged, this, &CustomCmd::LvwCmd_SelectionChanged);
    connect(BtnAdd, &QPushButton::clicked, this, &CustomCmd::BtnAdd_Click);
    connect(TxtName, &QLineEdit::returnPressed, this, &CustomCmd::BtnAdd_Click);
    connect(TxtName, &QLineEdit::textChanged, this, &CustomCmd::TxtName_TextChanged);
    connect(BtnSendCmd, &QPushButton::clicked, this, &CustomCmd::BtnSendCmd_Click);
    connect(TxtSendCmd, &QLineEdit::returnPressed, this, &CustomCmd::TxtSendCmd_KeyDown);
    connect(TxtSendCmd, &QLineEdit::textChanged, this, &CustomCmd::TxtSendCmd_TextChanged);
    connect(BtnDelay, &QPushButton::clicked, this, &CustomCmd::BtnDelay_Click);
    connect(TxtDelay, &QLineEdit::returnPressed, this, &CustomCmd::BtnDelay_Click);
    connect(BtnChangeBaudTate, &QPushButton::clicked, this, &CustomCmd::BtnChangeBaudTate_Click);
    connect(BtnDel, &QPushButton::clicked, this, &CustomCmd::BtnDel_Click);
    connect(TxtShow, &QPlainTextEdit::textChanged, this, &CustomCmd::TxtShow_TextChanged);
    connect(BtnTxtShowSave, &QPushButton::clicked, this, &CustomCmd::BtnTxtShowSave_Click);
}

void CustomCmd::showMessage(const QString &key)
{
    NotificationDialog(this).Show(GetResString(QStringLiteral("UartRes"), key));
}

// Unlocking the box here is provisional: ShowCmdAsync, which runs after a list is selected, locks
// it again if the file cannot be read.
void CustomCmd::setFile(std::optional<QString> path)
{
    file = std::move(path);
    TxtShow->setReadOnly(!file);
}

void CustomCmd::InitAsync()
{
    {
        // Emptying a list with a selected row would run LvwCmd_SelectionChanged halfway through
        // the reload. Blocked, the file and the text box change only once the new names are in
        // place.
        const QSignalBlocker block(LvwCmd);
        m_listCmd.clear();
        LvwCmd->clear();
    }
    folder = CmdFileIo::CommandFolder();
    // Case-sensitive: a list is reopened as "<name>.ini", which on this file
    // system is another file than "<name>.INI".
    const QStringList names = QDir(folder).entryList({QStringLiteral("*") + Ext},
                                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    {
        const QSignalBlocker block(LvwCmd);
        // Both containers get the same names in the same order, so one index serves for both;
        // BtnDel_Click and select depend on this. "demo.ini" is listed as "demo".
        for (const QString &fileName : names) {
            CustomCommand c;
            c.Name = fileName.chopped(Ext.size());
            m_listCmd.append(c);
            LvwCmd->addItem(c.Name);
        }
    }
    // A stored name that no longer has a file falls back to the first list, and without lists
    // index stays -1.
    const QString selected = AppConfig::ReadString(SelectedKey).value_or(QString());
    int index = -1;
    for (int i = 0; i < m_listCmd.size(); ++i) {
        if (m_listCmd.at(i).Name == selected) {
            index = i;
            break;
        }
    }
    if (index < 0 && !m_listCmd.isEmpty())
        index = 0;
    if (index >= 0) {
        select(index);
    } else {
        setFile(std::nullopt);
        // A folder emptied from outside: nothing to show from an older list.
        ShowCmdAsync();
    }
}

// Makes sure the selection handler runs. setCurrentRow gives no selection signal for a row that is
// already current and selected, so in that case the handler is called directly and the file is
// read again.
void CustomCmd::select(int index)
{
    if (LvwCmd->currentRow() == index && LvwCmd->item(index) && LvwCmd->item(index)->isSelected()) {
        LvwCmd_SelectionChanged();
        return;
    }
    LvwCmd->setCurrentRow(index);
}

void CustomCmd::LvwCmd_SelectionChanged()
{
    const QList<QListWidgetItem *> items = LvwCmd->selectedItems();
    // With nothing selected the box is only locked: its text and the stored name stay as they are.
    if (items.isEmpty()) {
        setFile(std::nullopt);
        return;
    }
    const QString name = items.first()->text();
    AppConfig::Save(SelectedKey, name);
    const auto path = SafeFileName::PathIn(folder, name, Ext);
    // A name that gives no path, or a file that cannot be opened or created, leaves the list
    // selected in the widget but without a file. This has to come before ShowCmdAsync, which reads
    // from the file member.
    setFile(path && CmdFileIo::OpenOrCreate(*path) ? path : std::nullopt);
    m_show.SetName(name);
    ShowCmdAsync();
    BtnTxtShowSave->hide();
}

void CustomCmd::ShowCmdAsync()
{
    // Starts as an empty text, not as nothing, to keep two cases apart: no file gives an empty box
    // without a message, a failed read gives nothing and so the message below.
    std::optional<QString> text = QString();
    if (file)
        text = CmdFileIo::ReadText(*file);
    // Loading is no edit: the save button stays hidden.
    m_loadingText = true;
    // textChanged is emitted inside this call, so a flag set just around it is enough to tell
    // loading from typing.
    TxtShow->setPlainText(text.value_or(QString()));
    m_loadingText = false;
    // A list that cannot be read is shown empty but locked: a save or an add
    // would otherwise replace it with what little was typed.
    TxtShow->setReadOnly(!file || !text);
    if (!text)
        showMessage(QStringLiteral("ReadFileError"));
}

// Here true reports a problem, whereas CheckNumber in TxtSendCmd_TextChanged reports one with
// false.
void CustomCmd::TxtName_TextChanged()
{
    if (TextBoxEx::CheckIllegalCharacters(TxtName))
        showMessage(QStringLiteral("IllegalCharacters"));
}

bool CustomCmd::AddCmdNameAsync()
{
    const QString name = TxtName->text();
    if (name.isEmpty()) {
        showMessage(QStringLiteral("ExCmdNameNoEmpty"));
        return false;
    }
    // The comparison is exact, so "Test" and "test" count as two lists.
    for (const CustomCommand &c : std::as_const(m_listCmd)) {
        if (c.Name == name) {
            showMessage(QStringLiteral("ExCmdNameRepeat"));
            return false;
        }
    }
    // The name becomes a file name in the list folder: nothing may lead out of it.
    const auto path = SafeFileName::PathIn(folder, name, Ext);
    // The file is made before the name enters either container, so a refusal leaves both
    // unchanged. The backslash is tested on its own, so "a\b" is refused whatever PathIn makes of
    // it.
    if (!path || name.contains(QLatin1Char('\\')) || !CmdFileIo::OpenOrCreate(*path)) {
        showMessage(QStringLiteral("IllegalCharacters"));
        return false;
    }
    CustomCommand c;
    c.Name = name;
    m_listCmd.append(c);
    LvwCmd->addItem(name);
    // The new entry is the last one in both containers. Selecting it runs the handler, which sets
    // file and makes the forms write to the new list.
    select(int(m_listCmd.size()) - 1);
    TxtName->clear();
    return true;
}

// True means stop: callers return at once, and past this test they may dereference file.
bool CustomCmd::IsAddCmd()
{
    if (!file) {
        showMessage(QStringLiteral("ExCmdCreateList"));
        return true;
    }
    return false;
}

// Rewrites the whole file with the line added at its end, then reloads the box from disk. The
// caller must have tested file with IsAddCmd, as it is dereferenced here unchecked. A failed read
// must not count as empty text, or the write would replace the whole list with this one line.
bool CustomCmd::appendLine(const QString &line)
{
    const std::optional<QString> old = CmdFileIo::ReadText(*file);
    if (!old) {
        showMessage(QStringLiteral("ReadFileError"));
        return false;
    }
    if (!CmdFileIo::WriteText(*file, *old + line + QStringLiteral("\r\n"))) {
        showMessage(QStringLiteral("WriteFileError"));
        return false;
    }
    ShowCmdAsync();
    BtnTxtShowSave->hide();
    return true;
}

bool CustomCmd::AddCmdSendAsync()
{
    if (IsAddCmd())
        return false;
    const QString text = TxtSendCmd->text();
    int n = 0;
    try {
        n = TypeExtension::ToInt(text);
    } catch (const std::exception &) {
        showMessage(QStringLiteral("ExCmdNumberRange"));
        return false;
    }
    if (n < 1 || n > CmdListLine::MaxRow) {
        showMessage(QStringLiteral("ExCmdNumberRange"));
        return false;
    }
    if (!appendLine(QStringLiteral("SendCmd,") + text))
        return false;
    // Moves on to the next row for quick entry and wraps at the end: 1 gives 2, 599 gives 600, 600
    // gives 1. After a failed write the number stays, so the same row can be tried again.
    TxtSendCmd->setText(QString::number(n >= CmdListLine::MaxRow ? 1 : n + 1));
    return true;
}

void CustomCmd::TxtSendCmd_KeyDown()
{
    AddCmdSendAsync();
    TxtSendCmd->setCursorPosition(int(TxtSendCmd->text().size()));
}

void CustomCmd::TxtSendCmd_TextChanged()
{
    if (!TextBoxEx::CheckNumber(TxtSendCmd))
        showMessage(QStringLiteral("ExCmdNumberRange"));
}

bool CustomCmd::AddCmdDelayAsync()
{
    if (IsAddCmd())
        return false;
    const QString text = TxtDelay->text();
    double s = 0;
    try {
        s = TypeExtension::ToDouble(text);
    } catch (const std::exception &) {
        showMessage(QStringLiteral("ExCmdDelayError"));
        return false;
    }
    // Written as a negated range so that NaN is refused too: its comparisons are all false, and a
    // test for s < 0.1 or s > 600 would let it pass.
    if (!(s >= 0.1 && s <= 600)) {
        showMessage(QStringLiteral("ExCmdDelayError"));
        return false;
    }
    return appendLine(QStringLiteral("Delay,") + text);
}

void CustomCmd::BtnChangeBaudTate_Click()
{
    if (IsAddCmd())
        return;
    // No range check is needed, since the combo box offers nothing but the entries of
    // ListBaudRate.
    appendLine(QStringLiteral("BaudRate,") + CmbBaudRate->currentText());
}

void CustomCmd::BtnDel_Click()
{
    const int index = LvwCmd->currentRow();
    if (index < 0 || index >= m_listCmd.size())
        return;
    // Has to come before setFile, which forgets the path. A list whose file could not be opened
    // has no path, and then only its entry goes.
    if (file)
        QFile::remove(*file);
    setFile(std::nullopt);
    m_listCmd.removeAt(index);
    {
        // Taking out the current row makes Qt choose another one, so signals are blocked until
        // widget and m_listCmd match again. The selection is cleared so that setCurrentRow below
        // is a real change and runs the handler, even when Qt has already made that row current.
        // Deleting index 2 selects 1; deleting 0 selects the new 0.
        const QSignalBlocker block(LvwCmd);
        delete LvwCmd->takeItem(index);
        LvwCmd->clearSelection();
    }
    if (index > 0) {
        LvwCmd->setCurrentRow(index - 1);
    } else if (!m_listCmd.isEmpty()) {
        LvwCmd->setCurrentRow(0);
    } else {
        // No row is left to select, so no signal will empty the box or change the title.
        ShowCmdAsync();
        BtnTxtShowSave->hide();
        m_show.SetName(QStringLiteral("No"));
    }
}

void CustomCmd::TxtShow_TextChanged()
{
    if (m_loadingText)
        return;
    // isHidden asks for the button's own state; isVisible would also be false while the panel
    // around it is not shown.
    if (BtnTxtShowSave->isHidden())
        BtnTxtShowSave->show();
}

void CustomCmd::BtnTxtShowSave_Click()
{
    // The text stays in the box either way: nothing typed is dropped.
    if (IsAddCmd() || LvwCmd->currentRow() < 0)
        return;
    // toPlainText separates lines with "\n", while appendLine writes "\r\n"; SplitLines takes
    // both. What is saved is the text as typed, not the split lines.
    const QString text = TxtShow->toPlainText();
    const QStringList lines = CmdListLine::SplitLines(text);
    const CmdListLine::Check c = CmdListLine::CheckLines(lines);
    if (c.verdict != CmdListLine::Verdict::Ok) {
        reportLine(c, lines);
        return;
    }
    if (!CmdFileIo::WriteText(*file, text)) {
        showMessage(QStringLiteral("WriteFileError"));
        return;
    }
    BtnTxtShowSave->hide();
}

int CustomCmd::IsCommandTrue(const QStringList &lines)
{
    const CmdListLine::Check c = CmdListLine::CheckLines(lines);
    switch (c.verdict) {
    case CmdListLine::Verdict::Ok: return 0;
    case CmdListLine::Verdict::Malformed: return 1;
    case CmdListLine::Verdict::OutOfRange: reportLine(c, lines); return 2;
    }
    // Reached only by a value outside the enum, which then counts as malformed.
    return 1;
}

void CustomCmd::reportLine(const CmdListLine::Check &c, const QStringList &lines)
{
    // messageKey is set only for a value out of range, so a malformed line gets its key here.
    const QString key = c.verdict == CmdListLine::Verdict::Malformed ? QStringLiteral("ExCmdBadCommand") : c.messageKey;
    NotificationDialog(this).Show(
        ExCommandText::LineMessage(c.line + 1, lines.value(c.line), GetResString(QStringLiteral("UartRes"), key)));
}

std::optional<QStringList> CustomCmd::GetCmdListAsync() const
{
    if (!file)
        return std::nullopt;
    // Reads the file, not the box, so typing that is not yet saved is not included. An unreadable
    // file counts as empty text, which keeps it apart from the "no list selected" result above.
    return CmdListLine::SplitLines(CmdFileIo::ReadText(*file).value_or(QString()));
}
