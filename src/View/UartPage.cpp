// The terminal page: construction, start-up, settings and the display options.
#include "View/UartPage.h"

#include "UserControls/ExCommandControl.h"
#include "View/UartSendText.h"

#include "View/UartCheckBox.h"
#include "View/UartSendBox.h"
#include "View/UartPageBindings.h"
#include "View/UartScripts.h"
#include "Velkin/UserControls/ValueConverters.h"
#include "Velkin/UserControls/EditBox/EditBox.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/AppConfig.h"
#include "Velkin/foundation/AppLifecycle.h"
#include "Velkin/foundation/FrameClock.h"
#include "Velkin/UserControls/ColorPickerPen.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TextBoxEx.h"
#include "Velkin/ports/EncodeType.h"
#include "Velkin/ports/SerialPort.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>

namespace {

// Keys are plain Latin-1 literals looked up in the UartRes table, the same table showMessage uses.
QString uart(const char *key)
{
    return GetResString(QStringLiteral("UartRes"), QString::fromLatin1(key));
}

} // namespace

// The order of steps matters: elements are built before their texts, icons and signal connections;
// the stored settings are restored once the handlers are connected, so restoring may run them; the
// script host and the command panel come after that and find the restored state. Bindings is
// created before the restore but initialized last.
UartPage::UartPage(SerialPort *serialPort, EncodeType *encodeType, QWidget *parent)
    : QWidget(parent), m_serialPort(serialPort), m_encodeType(encodeType)
{
    setObjectName(QStringLiteral("UartPage"));
    // Paired with the destructor, which empties the pointer again: the guard is shared, so a write
    // that finishes late can still look at it and find that the page is gone.
    m_sendGuard->page = this;
    connect(AppLifecycle::Instance(), &AppLifecycle::Suspending, this, &UartPage::Current_Suspending);
    connect(&ScheduledSendingTimer, &QTimer::timeout, this, &UartPage::ScheduledSendingTimer_Tick);
    connect(&SaveFileTimer, &QTimer::timeout, this, &UartPage::SaveFileTimer_TickAsync);
    // This sets the period to five seconds but does not start the timer.
    SaveFileTimer.setInterval(5000);
    // A flood writes its text as it comes rather than holding seconds of it.
    m_saveFile.SetWriteWanted([this] {
        // The request is queued to the page's own thread, so the write does not run inside the
        // caller. The flag is read when the call is delivered, because saving may have been
        // stopped in between; a call still queued when the page is destroyed is dropped by Qt.
        QMetaObject::invokeMethod(this, [this] {
            if (_saveReadToFileFlag.load())
                SaveFileTimer_TickAsync();
        }, Qt::QueuedConnection);
    });

    CustomTip = uart("CustomTip");
    autoBrokenFrameTip = uart("AutoBrokenFrameTip");
    TipSendDataJs = uart("TipSendDataJs");
    TipReceiveJs = uart("TipReceiveJs");
    EditString = uart("Edit");
    // Text goes to the view at a few frames while data keeps streaming (the view
    // paces its own painting); the counters' relayout slows down further.
    m_receiveFrame = std::make_unique<FrameClock>([this] { receiveUiStep(); }, ReceiveStreamIntervalMs);
    // No interval is given here, unlike for m_receiveFrame, so this clock uses its default pace.
    m_counterFrame = std::make_unique<FrameClock>([this] { refreshCounters(); });

    buildPage();
    applyTexts();
    applyIcons();
    wireEvents();
    Bindings = std::make_unique<UartPageBindings>(this);
    // Restores the settings into the elements and the view model, so both must exist by now.
    OnNavigatedTo();
    // The page is passed as parent, and the destructor looks this object up among the direct
    // children to delete it early.
    new UartScripts(this, m_encodeType); // script host, script lists and the page's script hooks
    installExCommandPanel();
    Bindings->Initialize();
    // Both markers are set once by hand: their boxes report through stateChanged, which stays
    // silent when a stored false is restored into a box that is already unchecked. Coming after
    // installExCommandPanel, a change made here also reaches the panel through its PropertyChanged
    // connection.
    SetCheckTipColor();
    SetReceiveJsTipColor();
}

// Tears down in dependency order: first the way back for pending writes, then the scripts, the
// link, the stream file and the bindings. The child widgets still exist throughout, since QWidget
// deletes them after this body.
UartPage::~UartPage()
{
    m_sendGuard->page = nullptr;
    // The script side clears this page's script hooks as it goes: it must go
    // while they still exist.
    delete findChild<UartScripts *>(QString(), Qt::FindDirectChildrenOnly);
    // ReadBytes is connected directly and runs on the link's read thread, so the link is cut off
    // before the members its handler uses are destroyed.
    disconnect(m_serialPort, nullptr, this, nullptr);
    // Text still waiting for the stream file is written before the page goes.
    if (m_saveFile.IsSet())
        m_saveFile.Stop();
    // Released by hand so that it goes while the elements, the view model and the frame clocks are
    // still there.
    Bindings.reset();
}

// Runs once, from the constructor. The connections are not unique ones, so a second call would
// make each handler run twice per signal.
void UartPage::OnNavigatedTo()
{
    ReadEditBox->SetMaxLines(ViewMaxLines);
    // Received data is a record: it can be selected and copied, never typed over.
    ReadEditBox->SetIsReadOnly(true);
    ReadEditBox->RightItem().SetCopy(GetResString(QString(), QStringLiteral("Copy")));
    ReadEditBox->RightItem().SetSelectAll(GetResString(QString(), QStringLiteral("SelectAll")));

    // The read handler runs on the link's read thread.
    connect(m_serialPort, &SerialPort::ReadBytes, this, &UartPage::SerialInfo_ReadBytesHandler,
            Qt::DirectConnection);
    // Error and ConfigChanged use automatic connections, which become queued when the link emits
    // from another thread. Qt then has to copy the arguments, and needs their types registered for
    // that.
    qRegisterMetaType<ErrorEventArgs>();
    qRegisterMetaType<ConfigChangedEventArge>();
    connect(m_serialPort, &SerialPort::Error, this, &UartPage::SerialInfo_ErrorHandler);
    connect(m_serialPort, &SerialPort::ConfigChanged, this, &UartPage::SerialInfo_ConfigChangedHandler);
    // Queued, so the port list is handled from the event loop after the emitter has returned, even
    // when both are on the same thread.
    connect(m_serialPort, &SerialPort::ComRefresh, this, &UartPage::SerialPort_ComRefresh, Qt::QueuedConnection);
    connect(m_encodeType, &EncodeType::EncodeChanged, this, &UartPage::EncodeType_EncodeChanged);

    // Comes before SetTitle, which needs the restored choice between COM selection and port name.
    restoreSettings();
    BtnOpen->setText(uart("OpenPort"));
    setOpenButton(false);
    SetTitle();
}

// Each value has a default for a store without its key. Setting a check box from code emits no
// clicked signal, so the effects of the click handlers are applied here by hand.
void UartPage::restoreSettings()
{
    ChkHexSend->SetIsChecked(AppConfig::ReadBool(QStringLiteral("HexSend")).value_or(false));
    BtnHexSend->setChecked(ChkHexSend->IsOn());
    ChkHexShow->SetIsChecked(AppConfig::ReadBool(QStringLiteral("HexShow")).value_or(false));
    // Set directly, as no click happens here; otherwise the receive path would keep its old mode
    // while the box shows the stored one.
    m_receive.HexShow = ChkHexShow->IsOn();
    BtnHexShow->setChecked(ChkHexShow->IsOn());
    ChkBrokenFrame->SetIsChecked(AppConfig::ReadBool(QStringLiteral("BrokenFrame")).value_or(false));
    ChkBrokenFrame_Click();

    // A missing key is passed on as absent: the picker shows its default.
    SendStringColor->SetColorIndex(AppConfig::ReadInt(QStringLiteral("UartSendStringColor")));
    SendStringColor->SetDefaultString(uart("Default"));
    m_vm.SetIsShowSend(AppConfig::ReadBool(QStringLiteral("UartChkShowSend")).value_or(false));
    TxtSend->SetText(AppConfig::ReadString(QStringLiteral("SendWindowsText")).value_or(QString()));
    TxtTime->setText(AppConfig::ReadString(QStringLiteral("TimerSendValue")).value_or(QStringLiteral("1.0")));
    ChkAddCheck->SetIsChecked(AppConfig::ReadBool(QStringLiteral("UartChkAddCheck")).value_or(false));
    m_vm.SetIsUseRecriveJs(AppConfig::ReadBool(QStringLiteral("UartChkReceiveScript")).value_or(false));
    // Filling the field does not apply the value: SetBrokenFrameByte normally runs on Enter or
    // when the focus leaves, so it is called right after this.
    TxtFrameTime->setText(AppConfig::ReadString(QStringLiteral("UartPageBrokenFrameBytes")).value_or(QStringLiteral("20")));
    SetBrokenFrameByte();

    // Adding items to an empty combo box moves its index from -1 to 0, which would run the
    // selection handler before the stored index is known.
    CmbLineBreak->blockSignals(true);
    CmbLineBreak->addItems(m_vm.LinebreakList);
    CmbLineBreak->blockSignals(false);
    // A stored index is used only within the list: -1, or 5 for a list of five entries, falls back
    // to 0.
    int lineBreak = AppConfig::ReadInt(QStringLiteral("UartCmbLineBreakIndex")).value_or(0);
    if (lineBreak < 0 || lineBreak >= CmbLineBreak->count())
        lineBreak = 0;
    CmbLineBreak->setCurrentIndex(lineBreak);
    // Needed for index 0, which is already current after the items were added and so emits no
    // change. For a stored 1 the handler has just run through the signal, and this call repeats
    // the same assignments.
    CmbLineBreak_SelectionChanged();

    // COM selection is the default when nothing is stored. SetComNameShow then swaps the two port
    // elements to match.
    m_vm.SetIsUseCom(AppConfig::ReadBool(QStringLiteral("UartIsUseComPort")).value_or(true));
    SetComNameShow();
}

// The counterpart of restoreSettings: the keys written here are those it reads, except the two
// script names, which are not restored there. It reads the elements directly, so it has to run
// while the page exists.
void UartPage::Current_Suspending()
{
    // A box in the empty (partial) state is skipped, so the value stored earlier is kept.
    // ChkAddCheck below is stored through IsOn instead, where the empty state counts as false.
    auto saveBox = [](const char *key, UartCheckBox *box) {
        if (const auto v = box->IsChecked())
            AppConfig::Save(QString::fromLatin1(key), *v);
    };
    saveBox("HexSend", ChkHexSend);
    saveBox("HexShow", ChkHexShow);
    saveBox("BrokenFrame", ChkBrokenFrame);
    AppConfig::Save(QStringLiteral("SendWindowsText"), TxtSend->toPlainText());
    AppConfig::Save(QStringLiteral("UartChkAddCheck"), ChkAddCheck->IsOn());
    AppConfig::Save(QStringLiteral("UartChkReceiveScript"), m_vm.IsUseRecriveJs());
    AppConfig::Save(QStringLiteral("TimerSendValue"), TxtTime->text());
    AppConfig::Save(QStringLiteral("UartPageBrokenFrameBytes"), TxtFrameTime->text());
    // An index of -1 means no script is selected; the name stored before is then kept rather than
    // overwritten with an empty one.
    if (CmbJs->currentIndex() >= 0)
        AppConfig::Save(QStringLiteral("UartCmbJsFileName"), CmbJs->currentText());
    if (CmbReceiveJs->currentIndex() >= 0)
        AppConfig::Save(QStringLiteral("UartCmbjsReceiveFileName"), CmbReceiveJs->currentText());
    AppConfig::Save(QStringLiteral("UartCmbLineBreakIndex"), m_vm.CmbLineBreakIndex());
    if (const auto v = m_vm.IsShowSend())
        AppConfig::Save(QStringLiteral("UartChkShowSend"), *v);
    AppConfig::Save(QStringLiteral("UartSendStringColor"), SendStringColor->ColorIndex());
    AppConfig::Save(QStringLiteral("UartIsUseComPort"), m_vm.IsUseCom());
    // The program is ending: nothing received may stay in memory.
    if (m_saveFile.IsSet() && !m_saveFile.Flush())
        showMessage("WriteFileError");
}

// Most check boxes are connected through clicked, which only user action emits. Code such as
// setPaused can therefore set them without running the handlers again.
void UartPage::wireEvents()
{
    connect(ReadEditBox, &EditBox::FrameStepped, this, &UartPage::ReadEditBox_FrameStepped);
    connect(SerialPortBtn, &QPushButton::clicked, this, &UartPage::SerialPortBtn_Click);
    connect(ComListView, &QListWidget::itemClicked, this, &UartPage::ComListView_Tapped);
    connect(BtnIsCom, &QPushButton::clicked, this, &UartPage::BtnIsCom_Click);
    connect(TxbCustom, &QLineEdit::textChanged, this, &UartPage::TxbCustom_TextChanged);
    // The wide and the narrow arrangement have a button each for the same action; both lead to one
    // handler, so the behaviour cannot differ between them.
    connect(BtnOpen, &QPushButton::clicked, this, &UartPage::BtnOpen_Click);
    connect(NarrowOpenBtn, &QPushButton::clicked, this, &UartPage::BtnOpen_Click);

    connect(ChkHexShow, &QCheckBox::clicked, this, &UartPage::ChkHexShow_Click);
    connect(BtnHexShow, &QToolButton::clicked, this, &UartPage::ChkHexShow_Click);
    connect(ChkSuspendShow, &QCheckBox::clicked, this, &UartPage::ChkSuspendShow_Click);
    connect(BtnRunPaused, &QToolButton::clicked, this, &UartPage::BtnRunPaused_Click);
    connect(ChkBrokenFrame, &QCheckBox::clicked, this, &UartPage::ChkBrokenFrame_Click);
    connect(BtnBrokenHelp, &QPushButton::clicked, this, &UartPage::BtnBrokenHelp_Click);
    connect(TxtFrameTime, &QLineEdit::textChanged, this, &UartPage::TxtFrameTime_TextChanged);
    connect(TxtFrameTime, &QLineEdit::returnPressed, this, &UartPage::SetBrokenFrameByte);
    // The filter reports FocusOut for this field, so a value typed without pressing Enter is still
    // applied.
    TxtFrameTime->installEventFilter(this);
    connect(LbtnClear, &QPushButton::clicked, this, &UartPage::LbtnClear_Click);
    connect(NarrowClearBtn, &QPushButton::clicked, this, &UartPage::LbtnClear_Click);

    connect(TxtSend, &QPlainTextEdit::textChanged, this, &UartPage::TxtSend_TextChanged);
    connect(SendBtn, &QPushButton::clicked, this, &UartPage::SendBtn_Click);
    connect(ChkHexSend, &QCheckBox::clicked, this, &UartPage::ChkHexSend_Click);
    connect(BtnHexSend, &QToolButton::clicked, this, &UartPage::BtnHexSend_Click);
    connect(ChkShowSend, &QCheckBox::clicked, this, &UartPage::ChkShowSend_Click);
    connect(CmbLineBreak, &QComboBox::currentIndexChanged, this, &UartPage::CmbLineBreak_SelectionChanged);
    connect(ChkTimeSend, &QCheckBox::clicked, this, &UartPage::ChkTimeSend_Click);
    connect(TxtTime, &QLineEdit::textChanged, this, &UartPage::TxtTime_TextChanged);
    TxtTime->installEventFilter(this);
    connect(ChkSendFile, &QCheckBox::clicked, this, &UartPage::ChkSendFile_Click);
    connect(BtnChangeFile, &QPushButton::clicked, this, &UartPage::BtnChangeFile_Click);

    // stateChanged rather than clicked: the markers must also follow changes made by code.
    connect(ChkAddCheck, &QCheckBox::stateChanged, this, &UartPage::SetCheckTipColor);
    connect(ChkReceiveScript, &QCheckBox::stateChanged, this, &UartPage::SetReceiveJsTipColor);

    connect(ChkReadToFile, &QCheckBox::clicked, this, &UartPage::ChkReadToFile_Click);
    connect(LbtnSaveToFile, &QPushButton::clicked, this, &UartPage::LbtnSaveToFile_Click);
    connect(BtnResetCount, &QPushButton::clicked, this, &UartPage::BtnResetCount_Click);

    connect(LbtnExCommand, &QPushButton::clicked, this, &UartPage::LbtnExCommand_Click);
    connect(NarrowExCommandBtn, &QPushButton::clicked, this, &UartPage::LbtnExCommand_Click);
    connect(NarrowPanelBtn, &QPushButton::clicked, this, &UartPage::NarrowPanelBtn_Click);
}

// Esc reaches the page only when no popup, menu or dialog took it: those are
// windows of their own and keep their keys, so Esc there closes them and
// sends nothing.
void UartPage::keyPressEvent(QKeyEvent *event)
{
    // Esc together with a modifier is passed on like any other key.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // An open pane takes the key first: this press closes it and sends nothing, and the next one
    // may send.
    if (isPaneFloatingOpen()) {
        closeFloatingPane();
        return;
    }
    // Esc does not send while the multi-command panel is open. The setting is read at each press,
    // so a change takes effect without a restart; a missing key counts as on.
    if (!ExCommandGrid->isVisible() && AppConfig::ReadBool(QStringLiteral("IsEscSend")).value_or(true))
        SendData();
}

// Serves two installations: the filter on the two time fields, set in wireEvents, and the one on
// the whole application, set while the pane floats. It observes and consumes nothing itself.
bool UartPage::eventFilter(QObject *watched, QEvent *event)
{
    // Light dismiss: a press anywhere else in this window closes the floating
    // pane; the press still reaches its target. Popups and dialogs opened from
    // the pane are windows of their own and leave it open.
    if (event->type() == QEvent::MouseButtonPress && isPaneFloatingOpen()) {
        // The application-wide filter also sees objects that are not widgets, such as the native
        // window object; the cast leaves those out.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == window()) {
            // The global position is used because the pressed widget can be any in the window,
            // each with its own coordinates.
            const QPoint at = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            auto inside = [at](QWidget *w) { return w->rect().contains(w->mapFromGlobal(at)); };
            // The toggle button is left out on purpose: if the press closed the pane, the click
            // that follows would find it closed and open it again.
            if (!inside(SplitViewPane) && !inside(NarrowPanelBtn))
                closeFloatingPane();
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == TxtFrameTime)
            SetBrokenFrameByte();
        else if (watched == TxtTime)
            TxtTime_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void UartPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The limit itself belongs to the wide arrangement: 759 is narrow, 760 is wide.
    const bool narrow = event->size().width() < NarrowWidth;
    // The property holds the current arrangement, so the switch happens only when the limit is
    // crossed. Not yet set, it reads as an empty string and counts as wide.
    if (narrow != (property("PageSizeStatesGroup").toString() == QLatin1String("NarrowState")))
        setPageSizeState(narrow);
    if (isPaneFloatingOpen())
        placeFloatingPane();
    // The panel takes 44 percent of the page height, cut to whole pixels: 500 gives 220.
    ExCommandGrid->setFixedHeight(int(height() * 2.2 / 5));
}

// Takes a resource key such as "OnlyNumbers", not the text to show.
void UartPage::showMessage(const QString &uartResKey)
{
    NotificationDialog(this).Show(GetResString(QStringLiteral("UartRes"), uartResKey));
}

void UartPage::ChkHexShow_Click()
{
    m_receive.HexShow = ChkHexShow->IsOn();
}

// Also called by restoreSettings, so the link learns the stored choice without a click.
void UartPage::ChkBrokenFrame_Click()
{
    m_receive.BrokenFrame = ChkBrokenFrame->IsOn();
    // Frames break at the line's pauses: each delivery must be read as it comes.
    m_serialPort->SetExactReadTimes(m_receive.BrokenFrame);
}

void UartPage::ChkShowSend_Click()
{
    if (!ChkShowSend->IsOn()) {
        // Reads arrive on the link's thread, so the mark is reset under the receive path's lock.
        // Switching the option on leaves the mark as it is.
        QMutexLocker lock(&m_receive.Lock());
        m_vm.IsHowWrite = IsHowWrites::NULL_;
    }
}

// Passes the choice on to all its users: the index goes to the view model, for saving and for
// SetStringLineBreak, and the ending to the view. Setting LineBreakString last also updates the
// command panel, which listens for that property.
void UartPage::CmbLineBreak_SelectionChanged()
{
    const int index = CmbLineBreak->currentIndex();
    m_vm.SetCmbLineBreakIndex(index);
    const QString ending = VmModel::LineEndingOf(index);
    ReadEditBox->SetLineBreakChars(ending);
    m_vm.SetLineBreakString(ending);
}

void UartPage::ChkSuspendShow_Click()
{
    setPaused(ChkSuspendShow->IsOn());
}

void UartPage::BtnRunPaused_Click()
{
    setPaused(BtnRunPaused->isChecked());
}

// Both pause controls end up here, which keeps the box and the button equal. Setting them emits no
// clicked signal, so this does not call itself.
void UartPage::setPaused(bool paused)
{
    ChkSuspendShow->SetIsChecked(paused);
    BtnRunPaused->setChecked(paused);
    SetBtnRunPansedText(paused);
    // Ending the pause lets the held-back text through.
    ReadEditBox->SetIsPauseAddText(paused);
    // A paused view shows no frame for the counts waiting for one.
    if (paused && std::exchange(m_countersOnViewFrame, false))
        m_counterFrame->Request();
}

void UartPage::SetBtnRunPansedText(std::optional<bool> paused)
{
    // An unset state is shown as running.
    BtnRunPaused->setChecked(paused.value_or(false));
    applyIcons();
}

void UartPage::LbtnClear_Click()
{
    {
        // Like the view's own queue: text read before the clear is not shown after it.
        QMutexLocker lock(&m_pendingLock);
        // Waiting text is dropped before the view is cleared, under the lock the read thread also
        // uses; the lock is released before the view does its work.
        clearPendingLocked();
        // The taken count and the link's read counter are reset under one lock, as they are
        // compared with each other; a UI step in between would see one old and one new figure.
        m_readBytesTaken = 0;
        m_serialPort->SetReadByteCounter(0);
    }
    ReadEditBox->ClearAsync();
    // The text the counts waited for is gone with its frame.
    m_countersOnViewFrame = false;
    m_receive.ViewCleared();
    m_serialPort->SetSendByteCounter(0);
    // The view model is set as well, so the labels show zero without waiting for the next counter
    // step.
    m_vm.SetSendBytesNb(0);
    m_vm.SetReadBytesNb(0);
}

// Resets the same counters as LbtnClear_Click, but leaves shown and waiting text alone.
void UartPage::BtnResetCount_Click()
{
    {
        QMutexLocker lock(&m_pendingLock);
        m_readBytesTaken = 0;
        m_serialPort->SetReadByteCounter(0);
    }
    m_serialPort->SetSendByteCounter(0);
    m_vm.SetSendBytesNb(0);
    m_vm.SetReadBytesNb(0);
}

void UartPage::NarrowPanelBtn_Click()
{
    if (isPaneFloatingOpen()) {
        closeFloatingPane();
        return;
    }
    // Placed before it is shown, so the pane does not appear at its former position first, then
    // raised above the content it covers.
    placeFloatingPane();
    SplitViewPane->show();
    SplitViewPane->raise();
    // From here on eventFilter sees the events of the whole application, which is how it notices a
    // press outside the pane.
    qApp->installEventFilter(this);
}

void UartPage::BtnIsCom_Click()
{
    m_vm.SetIsUseCom(!m_vm.IsUseCom());
    SetComNameShow();
}

// Exactly one of the two port elements is visible. The title is rebuilt too, because the name in
// it comes from a different source in each mode.
void UartPage::SetComNameShow()
{
    const bool com = m_vm.IsUseCom();
    CmbComName->setVisible(com);
    SerialPortBtn->setVisible(!com);
    goToState("ShowNameGroup", com ? QStringLiteral("ComNameSelection") : QStringLiteral("ComNameName"));
    SetTitle();
}

// Joins the port name and the line parameters with commas, for example "COM3,115200,None,8,1".
void UartPage::SetTitle()
{
    QString name;
    if (m_vm.IsUseCom()) {
        const auto &coms = m_serialPort->ListCOM();
        const int i = m_serialPort->COMSPortSelectedIndex();
        // The index is -1 without a selection, and is checked against the list before use; the
        // name stays empty when it does not fit.
        if (i >= 0 && i < coms.size())
            name = coms[i]->Name();
    } else {
        name = m_serialPort->SerialPortName();
    }
    QString title;
    // With COM selection the parameters are shown even without a selected port, so the title then
    // starts with a comma. With a port name that is empty the title stays empty, and the window
    // falls back to the program name.
    if (m_vm.IsUseCom() || !name.isEmpty()) {
        title = QStringList{name, m_serialPort->BaudRate(), m_serialPort->Parity(), m_serialPort->DataBits(),
                            m_serialPort->StopBits()}
                    .join(QLatin1Char(','));
    }
    setWindowTitle(title);
    // A page without a parent is its own window and already has its title from the line above.
    if (QWidget *w = window(); w && w != this)
        w->setWindowTitle(title.isEmpty() ? QStringLiteral("Morvane") : title);
}

void UartPage::SetExCommand(QWidget *panel)
{
    if (!panel)
        return;
    // Adding the panel to the layout makes ExCommandGrid its parent and owner. The toggle buttons
    // appear only once there is a panel to show; a null panel changes nothing.
    ExCommandGrid->layout()->addWidget(panel);
    LbtnExCommand->setVisible(true);
    NarrowExCommandBtn->setVisible(true);
}

// While the panel is open, the page's file, hex and timer options are locked. Closing it gives
// them back, except those that a chosen file send keeps disabled.
void UartPage::LbtnExCommand_Click()
{
    const bool show = !ExCommandGrid->isVisible();
    ExCommandGrid->setVisible(show);
    if (show) {
        ChkSendFile->setEnabled(false);
        ChkHexSend->setEnabled(false);
        TxtTime->setEnabled(false);
        ChkTimeSend->setEnabled(false);
        // Unchecking from code emits no clicked signal, so the timer has to be stopped separately.
        // Closing the panel does not start timed sending again.
        ChkTimeSend->SetIsChecked(false);
        ScheduledSendingTimer.stop();
        // Enabled even if a file send had disabled it, since the panel's rows follow the check
        // script too.
        ChkAddCheck->setEnabled(true);
    } else {
        ChkSendFile->setEnabled(true);
        const bool fileSend = ChkSendFile->IsOn();
        ChkHexSend->setEnabled(!fileSend);
        ChkTimeSend->setEnabled(!fileSend);
        TxtTime->setEnabled(!fileSend);
        if (fileSend)
            ChkAddCheck->setEnabled(false);
    }
    // The button mirrors the box, whichever branch was taken.
    BtnHexSend->setEnabled(ChkHexSend->isEnabled());
}

void UartPage::TxtSend_TextChanged()
{
    if (!ChkHexSend->IsOn())
        return;
    // The filters write the box back, which re-enters here once with clean text.
    TextBoxEx::CheckHexString(TxtSend);
    TextBoxEx::AppendSpaces(TxtSend);
}

void UartPage::TxbCustom_TextChanged()
{
    if (!TextBoxEx::CheckNumber(TxbCustom))
        showMessage("OnlyNumbers");
}

void UartPage::SetCheckTipColor()
{
    // The panel follows this property, so the marker changes there as well.
    m_vm.SetIsShowCheckTipColor(ChkAddCheck->IsOn());
}

void UartPage::SetReceiveJsTipColor()
{
    m_vm.SetIsShowReceiveJsTipColor(ChkReceiveScript->IsOn());
}

QString UartPage::SetStringLineBreak(const QString &text) const
{
    return UartSendText::SetStringLineBreak(text, m_vm.CmbLineBreakIndex());
}

// The multi-command panel sends its rows through this page's send road and
// follows the page's line ending, encoding and check-script marker.
void UartPage::installExCommandPanel()
{
    auto *panel = new ExCommandControl(this);
    panel->SetUartPage(this);
    panel->SetEncodeType(m_encodeType);
    // Converts the flag to the Visibility the panel expects; used for the first value and for
    // later changes alike.
    auto checkTip = [this] {
        return BoolToVisibilityConverter().Convert(m_vm.IsShowCheckTipColor()).value<Visibility>();
    };
    // The current values are handed over first, as the connection below reports only later changes
    // and the line ending was already restored.
    panel->SetLineBreakString(m_vm.LineBreakString());
    panel->SetIsShowCheckTipColor(checkTip());
    // The panel is the context object, so the connection ends with it.
    connect(&m_vm, &BindingNotifyBase::PropertyChanged, panel, [this, panel, checkTip](const QString &name) {
        if (name == QLatin1String("LineBreakString"))
            panel->SetLineBreakString(m_vm.LineBreakString());
        else if (name == QLatin1String("IsShowCheckTipColor"))
            panel->SetIsShowCheckTipColor(checkTip());
    });
    // The selector object stays the same; handing it over again makes the panel take up the newly
    // chosen encoding.
    if (m_encodeType)
        connect(m_encodeType, &EncodeType::EncodeChanged, panel, [this, panel] { panel->SetEncodeType(m_encodeType); });
    SetExCommand(panel);
}
