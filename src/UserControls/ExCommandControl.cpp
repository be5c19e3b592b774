/*
 * Shows numbered command rows and sends their text through the page's serial port, with the
 * command-list editor built in as a panel that can be folded away. Stored row values are read on a
 * pool thread and become row objects on the GUI thread in fillRows; until then m_listExCommand is
 * empty and row numbers find nothing. Row widgets know their row by its number, which rowIndexOf
 * turns into an index. A click or Enter goes through SendOneCmdAsync, which checks the link, to
 * sendRow, which makes the bytes and echoes the text once they are written.
 */
#include "UserControls/ExCommandControl.h"

#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandHost.h"
#include "UserControls/ExCommandListView.h"
#include "UserControls/ExCommandRow.h"
#include "UserControls/ExCommandText.h"
#include "UserControls/ExCommands.h"
#include "UserControls/NotesButton.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/UserControls/PopupPlacement.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TextBoxEx.h"
#include "Velkin/foundation/TypeExtension.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QPointer>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <chrono>

// The stored values of one row as plain data, so that a pool thread can fill it without touching a
// row object.
struct ExCommandControl::RowData
{
    QString text;
    QString notes;
    bool hexSend = false;
    bool isCRLF = false;
};

ExCommandControl::ExCommandControl(QWidget *parent)
    : QWidget(parent), m_ownEncodeType(std::make_unique<EncodeType>()), m_encodeType(m_ownEncodeType.get())
{
    // A steady clock never jumps when the system time is set, so differences between two readings
    // are true durations.
    MonotonicMs = [] {
        using namespace std::chrono;
        return qint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    setObjectName(QStringLiteral("ExCommand"));
    runingTimer.setInterval(1000);
    connect(&runingTimer, &QTimer::timeout, this, &ExCommandControl::RuningTimer_Tick);
    m_delayPool.setMaxThreadCount(2);

    // Has to come before the two loads below, which fill listView and customCmd. The row load is
    // only started here and ends later, while the editor has read its lists when InitAsync
    // returns.
    buildControl();
    stringSend = GetResString("UartRes", "ExCmdStringSend");
    stringZiDingYi = GetResString("UartRes", "ExCmdstringZiDingYi");
    BtnCmdListSend->setToolTip(stringSend);
    BtnCmdList->setToolTip(stringZiDingYi);
    ListCmdInit();
    customCmd->InitAsync();
}

ExCommandControl::~ExCommandControl()
{
    // Pool work must end before the continuations' context goes away.
    m_disposing = true;
    delayEvent.Set();
    m_delayPool.waitForDone();
    // The row load runs in Qt's global pool, which waiting for m_delayPool does not cover.
    m_loading.waitForFinished();
    // Unbound row widgets have nothing to hand back while the children go.
    listView->SetItemsSource({});
}

void ExCommandControl::buildControl()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(4);

    auto *bar = new QHBoxLayout;
    TxtCmdName = new QLabel(this);
    TxtCmdName->setObjectName(QStringLiteral("TxtCmdName"));
    BtnCmdListSend = new QToolButton(this);
    BtnCmdListSend->setObjectName(QStringLiteral("BtnCmdListSend"));
    BtnCmdListSend->setCheckable(true);
    BtnCmdListSend->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    BtnCmdList = new QToolButton(this);
    BtnCmdList->setObjectName(QStringLiteral("BtnCmdList"));
    BtnCmdList->setCheckable(true);
    BtnCmdList->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    BtnSaveExCommand = new QToolButton(this);
    BtnSaveExCommand->setObjectName(QStringLiteral("BtnSaveExCommand"));
    BtnSaveExCommand->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    BtnSaveExCommand->setToolTip(GetResString("UartRes", "ExCmdSaveTip"));
    bar->addWidget(TxtCmdName, 1);
    bar->addWidget(BtnCmdListSend);
    bar->addWidget(BtnCmdList);
    bar->addWidget(BtnSaveExCommand);
    root->addLayout(bar);

    CmdShowGrid = new QWidget(this);
    CmdShowGrid->setObjectName(QStringLiteral("CmdShowGrid"));
    auto *show = new QVBoxLayout(CmdShowGrid);
    show->setContentsMargins(0, 0, 0, 0);
    TxtRunTime = new QLabel(CmdShowGrid);
    TxtRunTime->setObjectName(QStringLiteral("TxtRunTime"));
    LvwShowCmdState = new QListWidget(CmdShowGrid);
    LvwShowCmdState->setObjectName(QStringLiteral("LvwShowCmdState"));
    LvwShowCmdState->setMaximumHeight(160);
    show->addWidget(TxtRunTime);
    show->addWidget(LvwShowCmdState);
    CmdShowGrid->hide();
    root->addWidget(CmdShowGrid);

    // The editor's rows keep their height; when the panel is short the
    // editor scrolls instead of squeezing them.
    CmdListArea = new QScrollArea(this);
    CmdListArea->setObjectName(QStringLiteral("CmdListArea"));
    CmdListArea->setFrameShape(QFrame::NoFrame);
    CmdListArea->setWidgetResizable(true);
    // Made without a parent because setWidget hands it to the scroll area, which then owns and
    // deletes it.
    customCmd = new CustomCmd;
    CmdListArea->setWidget(customCmd);
    // Matches the unchecked start state of BtnCmdList; from then on its toggled signal keeps the
    // two in step.
    CmdListArea->hide();
    root->addWidget(CmdListArea);

    listView = new ExCommandListView(this);
    root->addWidget(listView, 1);

    TxtLineBreak = new QLabel(this);
    TxtLineBreak->setObjectName(QStringLiteral("TxtLineBreak"));
    TxtLineBreak->hide();
    root->addWidget(TxtLineBreak);

    // As a popup this is a window of its own that Qt closes on a click outside it. No button ends
    // the editing, so the event filter watches for the hiding.
    FlyoutNotes = new QFrame(this, Qt::Popup);
    FlyoutNotes->setObjectName(QStringLiteral("FlyoutNotes"));
    FlyoutNotes->setFrameShape(QFrame::StyledPanel);
    auto *notes = new QVBoxLayout(FlyoutNotes);
    TxtNotes = new QLineEdit(FlyoutNotes);
    TxtNotes->setObjectName(QStringLiteral("TxtNotes"));
    TxtNotes->setMinimumWidth(240);
    notes->addWidget(TxtNotes);
    FlyoutNotes->installEventFilter(this);

    // PropertyChanged tells only of later changes, so the name at the start is fetched once by
    // hand. The constructor calls InitAsync after this, so the title of the list selected there
    // arrives through the connection.
    TxtCmdName->setText(customCmd->ShowTitle()->Name());
    connect(customCmd->ShowTitle(), &BindingNotifyBase::PropertyChanged, this,
            [this] { TxtCmdName->setText(customCmd->ShowTitle()->Name()); });
    connect(BtnCmdList, &QToolButton::toggled, CmdListArea, &QWidget::setVisible);
    // clicked comes only from the user, so code can set the checked state without running the
    // handler. The toggled signal used for BtnCmdList would fire in both cases.
    connect(BtnCmdListSend, &QToolButton::clicked, this, &ExCommandControl::BtnCmdListSend_Click);
    connect(BtnSaveExCommand, &QToolButton::clicked, this, &ExCommandControl::BtnSaveExCommand_Click);
    connect(TxtNotes, &QLineEdit::textChanged, this, &ExCommandControl::TxtNotes_TextChanged);
    // Connected before the first SetItemsSource, so no row widget is missed. The handlers receive
    // the widget and look up its row when the signal comes, so nothing here is tied to a row
    // object that fillRows may delete.
    connect(listView, &ExCommandListView::RowWidgetCreated, this, [this](ExCommandRow *row) {
        connect(row, &ExCommandRow::SendClicked, this, &ExCommandControl::BtnSend_Click);
        connect(row, &ExCommandRow::EnterPressed, this, &ExCommandControl::TextBoxCmd_KeyDown);
        connect(row, &ExCommandRow::HexClicked, this, &ExCommandControl::CheckBox_Click);
        connect(row, &ExCommandRow::TextEdited, this, &ExCommandControl::TextBox_TextChanged);
        connect(row, &ExCommandRow::FocusChanged, this, &ExCommandControl::TextBox_FocusChanged);
        connect(row, &ExCommandRow::NotesTapped, this, &ExCommandControl::NotesButton_Tapped);
    });
}

QString ExCommandControl::ToolTip() const { return GetResString("UartRes", "ExCommandToolTip"); }

// Only the pointer is kept, so a given object must live as long as it is used here. Null falls
// back to the panel's own object, which is why the senders use m_encodeType without a test.
void ExCommandControl::SetEncodeType(EncodeType *value)
{
    m_encodeType = value ? value : m_ownEncodeType.get();
}

void ExCommandControl::SetLineBreakString(const QString &value)
{
    _lineBreakString = value;
    TxtLineBreak->setText(value);
}

void ExCommandControl::SetIsShowCheckTipColor(Visibility value)
{
    // Kept as well as passed on, because rows made later by fillRows take their value from it.
    _IsShowCheckTipColor = value;
    for (ExCommands *row : std::as_const(m_listExCommand))
        row->SetIsShowCheckTipColor(value);
}

void ExCommandControl::showMessage(const QString &key, const QString &detail)
{
    QString text = GetResString(QStringLiteral("UartRes"), key);
    if (!detail.isEmpty())
        text += QStringLiteral(": ") + detail;
    NotificationDialog(this).Show(text);
}

// Tests page, port and state in that order, so it can be asked before a page is set and then
// answers false.
bool ExCommandControl::linkOpen() const
{
    return m_uartPage && m_uartPage->serialPort() && m_uartPage->serialPort()->Linkstate();
}

// Turns the number shown on a row into an index: "1" gives 0. Text that is no number, "0" and
// numbers past the last row give -1, and so does every number while the rows are not loaded.
int ExCommandControl::rowIndexOf(const QString &number) const
{
    bool ok = false;
    const int index = number.toInt(&ok) - 1;
    return ok && index >= 0 && index < m_listExCommand.size() ? index : -1;
}

void ExCommandControl::ListCmdInit()
{
    // Shared by the pool task and the continuation, so the list lives until the later of them is
    // done. The task captures only this and not the panel.
    auto data = std::make_shared<QList<RowData>>();
    m_loading = QtConcurrent::run([data] {
        data->reserve(MaxComLength);
        for (int i = 1; i <= MaxComLength; ++i) {
            const QString n = QString::number(i);
            RowData d;
            // A missing setting gives false or an empty string, so the full number of rows is made
            // even when nothing has been stored.
            d.hexSend = AppConfig::ReadBool(ExCommands::KeyHexSend(n)).value_or(false);
            d.isCRLF = AppConfig::ReadBool(ExCommands::KeyIsCRLF(n)).value_or(false);
            d.text = AppConfig::ReadString(ExCommands::KeyText(n)).value_or(QString());
            d.notes = AppConfig::ReadString(ExCommands::KeyNotes(n)).value_or(QString());
            data->append(d);
        }
    });
    // The row objects are made here on the GUI thread, where they live.
    whenFinished(m_loading, [this, data] { fillRows(*data); });
}

// Replaces all rows, so it also works when rows already exist.
void ExCommandControl::fillRows(const QList<RowData> &data)
{
    // The view lets go of the old rows first; otherwise its widgets would still point at objects
    // deleted in the next step.
    listView->SetItemsSource({});
    qDeleteAll(m_listExCommand);
    m_listExCommand.clear();
    m_listExCommand.reserve(data.size());
    for (int i = 0; i < data.size(); ++i) {
        auto *row = new ExCommands(QString::number(i + 1), this);
        const RowData &d = data.at(i);
        row->SetHexSend(d.hexSend);
        row->SetIsCRLF(d.isCRLF);
        row->SetText(d.text);
        row->SetNotes(d.notes);
        row->SetIsShowCheckTipColor(_IsShowCheckTipColor);
        m_listExCommand.append(row);
    }
    listView->SetItemsSource(m_listExCommand);
    // Emitted last, when both m_listExCommand and the view hold the new rows.
    emit RowsLoaded();
}

// Converts the text and starts the write. The future is true only if the page reports the bytes as
// written; each early exit gives a finished future with false, so a caller can wait on the result
// in every case. The text comes as a parameter because it may be newer than the row's own.
QFuture<bool> ExCommandControl::sendRow(ExCommands *row, const QString &str)
{
    const bool hex = row->HexSend().value_or(false);
    QString text = ExCommandText::RowSendText(str, hex, row->IsCRLF().value_or(false), _lineBreakString);
    if (text.isEmpty() || !m_uartPage)
        return QtFuture::makeReadyFuture(false);
    // An imported file can hold any text in a hex row; the converter would
    // invent bytes for what is not hex.
    if (hex && !TypeExtension::IsLegalHex(text)) {
        showMessage(QStringLiteral("HEXLegalChar"));
        return QtFuture::makeReadyFuture(false);
    }
    text = TypeExtension::DetectionCRLF(text);
    text = m_uartPage->SetStringLineBreak(text);
    // The encoding is looked up at each send, so a change of it applies from the next command on.
    const QByteArray bytes = TypeExtension::ToBytes(text, hex, Encoding::FromName(m_encodeType->encoding()));
    if (bytes.isEmpty()) {
        m_uartPage->WriteSendStrToEditBoxAsync(text);
        return QtFuture::makeReadyFuture(false);
    }
    // The page's send road reports a failed write; only what was written is echoed.
    // The host's results arrive on the GUI thread; the panel may have gone.
    return m_uartPage->SendBytesAsync(bytes).then(QtFuture::Launch::Sync,
                                                  [self = QPointer<ExCommandControl>(this), text](bool ok) {
        // The page is tested again because it may have been taken away while the write was under
        // way. The text is a copy made after the line-break steps, so the echo matches what was
        // sent even if the row has been edited since.
        if (ok && self && self->m_uartPage)
            self->m_uartPage->WriteSendStrToEditBoxAsync(text);
        return ok;
    });
}

void ExCommandControl::SendOneCmdAsync(int index, const std::optional<QString> &str)
{
    // Tested before the index, so a closed link is reported even for a row that does not exist; a
    // bad index alone is dropped without a message.
    if (!linkOpen()) {
        showMessage(QStringLiteral("ComNoOpen"));
        return;
    }
    if (index < 0 || index >= m_listExCommand.size())
        return;
    ExCommands *row = m_listExCommand.at(index);
    // Enter passes the text of the box, while a click passes nothing and sends what the row holds.
    sendRow(row, str.value_or(row->Text()));
}

void ExCommandControl::BtnSend_Click(ExCommandRow *row)
{
    SendOneCmdAsync(rowIndexOf(row->BtnSend->text()), std::nullopt);
}

void ExCommandControl::TextBoxCmd_KeyDown(ExCommandRow *row)
{
    // The text is taken from the box itself, so what was just typed is sent even if the row does
    // not hold it yet.
    SendOneCmdAsync(rowIndexOf(row->TextBoxCmd->objectName()), row->TextBoxCmd->text());
}

void ExCommandControl::CheckBox_Click(ExCommandRow *rowWidget)
{
    const int index = rowIndexOf(rowWidget->CheckBoxHex->property("CheckBoxName").toString());
    if (index < 0)
        return;
    ExCommands *row = m_listExCommand.at(index);
    // The conversion below works on the row's text, so typing still held by the box has to be
    // handed over first or it would be left out.
    rowWidget->CommitText();
    const Encoding encoding = Encoding::FromName(m_encodeType->encoding());
    row->SetText(ExCommandText::HexToggle(row->Text(), row->HexSend().value_or(false), encoding));
}

void ExCommandControl::TextBox_TextChanged(ExCommandRow *rowWidget)
{
    const int index = rowIndexOf(rowWidget->TextBoxCmd->objectName());
    // The index is tested first because at() must not be called with -1. Rows that are not hex
    // take any text and are left alone.
    if (index < 0 || !m_listExCommand.at(index)->HexSend().value_or(false))
        return;
    TextBoxEx::CheckHexString(rowWidget->TextBoxCmd);
    TextBoxEx::AppendSpaces(rowWidget->TextBoxCmd);
}

void ExCommandControl::TextBox_FocusChanged(ExCommandRow *rowWidget, bool focused)
{
    // A widget that is bound to no row has nothing to mark, so its focus change is dropped.
    if (ExCommands *row = rowWidget->Row())
        row->SetIsFocusShow(focused);
}

void ExCommandControl::NotesButton_Tapped(NotesButton *button)
{
    if (button->Id().isEmpty())
        return;
    const int index = rowIndexOf(button->Id());
    if (index < 0)
        return;
    // setText runs TxtNotes_TextChanged, which writes to the row named by editNotesId. If that
    // were still 2 when the button of row 5 is tapped, the notes of row 5 would be written into
    // row 3.
    editNotesId.reset();
    TxtNotes->setText(m_listExCommand.at(index)->Notes());
    FlyoutNotes->adjustSize();
    PopupPlacement::ShowNear(FlyoutNotes, button, PopupPlacement::Align::Right);
    TxtNotes->setFocus();
    // Set last, when the text is loaded and the popup is placed, so only real typing reaches the
    // row and a hide during placing cannot clear it.
    editNotesId = index;
}

void ExCommandControl::TxtNotes_TextChanged()
{
    // Each change goes to the row at once, so closing the popup has nothing to save. The bound is
    // tested again because fillRows can replace the rows while the popup is open.
    if (editNotesId && *editNotesId < m_listExCommand.size())
        m_listExCommand.at(*editNotesId)->SetNotes(TxtNotes->text());
}

void ExCommandControl::FlyoutNotes_Closed() { editNotesId.reset(); }

bool ExCommandControl::eventFilter(QObject *watched, QEvent *event)
{
    // Hide arrives however the popup is closed. The event is only observed and still passed on.
    if (watched == FlyoutNotes && event->type() == QEvent::Hide)
        FlyoutNotes_Closed();
    return QWidget::eventFilter(watched, event);
}

void ExCommandControl::RuningTimer_Tick()
{
    // Worked out from the clock and not by counting ticks, so late or lost ticks add no error: a
    // start at 5000 and a reading of 8200 give 3200 ms.
    TxtRunTime->setText(ExCommandText::RunTimeText(MonotonicMs() - startTime));
}
