#pragma once

#include "UserControls/ExCommandHost.h"
#include "Velkin/UserControls/EditBox/KeptTail.h"

#include "View/CountLabel.h"
#include "View/UartReceivePath.h"
#include "View/UartSaveFile.h"
#include "View/VmModel.h"
#include "script-host/ScriptTerminal.h"

#include <QByteArray>
#include <QFuture>
#include <functional>
#include <QColor>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class EditBox;
class FrameClock;
class EncodeType;
class SerialPort;
class ReadBytesEventArgs;
class ErrorEventArgs;
class ConfigChangedEventArge;
class UartCheckBox;
class ColorPickerPen;
class UartPageBindings;
class UartSendBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

// The terminal page: port choice and line parameters, open and close, the
// received-data view with its display options, the send box with its options,
// timer and file send, received-data files and the traffic counters.
//
// Every element carries its name as objectName. The page is built in code
// (UartPageBuild.cpp), wired to the view model and the link by UartPageBindings
// (UartPageBinding.cpp); the behaviour lives in the other UartPage*.cpp files.
class UartPage : public QWidget, public ScriptTerminal, public ExCommandHost
{
    Q_OBJECT
public:
    // Neither object is owned; both must outlive the page.
    UartPage(SerialPort *serialPort, EncodeType *encodeType, QWidget *parent = nullptr);
    ~UartPage() override;

    VmModel *Vm() { return &m_vm; }
    SerialPort *serialPort() const override { return m_serialPort; }

    // ExCommandHost: the multi-command panel sends its rows through this page.
    int LineBreakIndex() const override { return m_vm.CmbLineBreakIndex(); }
    QString SetStringLineBreak(const QString &text) const override;

    // Width below which the narrow arrangement is used.
    static constexpr int NarrowWidth = 760;
    // Line limit of the received-data view; the file stream keeps everything.
    static constexpr int ViewMaxLines = 100000;
    // Bytes per chunk of a file send.
    static constexpr qint64 FileChunk = 256;

    // Installs the multi-command panel into ExCommandGrid and shows its toggle.
    void SetExCommand(QWidget *panel);

    // ScriptTerminal.
    void WriteToReciveBox(const QString &text, const QString &colourName) override;
    void JsSendString(const QString &text, bool isHex) override;
    bool IsHexDisplay() const override { return m_receive.HexShow.load(); }

    // Stores the page's settings (the application's suspending step).
    void Current_Suspending();

    // The send road (also used by the script host and the command panel).
    void SendData();
    void SendInputStringAsync();
    QString GetInputString() const;
    std::optional<QByteArray> GetInputStringBytesAsync(bool isWriteEditBox = true);
    void WriteSendStrToEditBoxAsync(const QString &text) override;
    QFuture<bool> SendBytesAsync(const QByteArray &bytes) override;
    QFuture<bool> SendBytesNoCheckAsync(const QByteArray &bytes);

    // Port control.
    void BtnOpen_Click();
    void OpenDeviceAsync();
    void ClosedDeviceAsync();

    // For tests and the benchmark: the receive road's read-thread part.
    UartReceivePath &ReceivePath() { return m_receive; }
    // UI steps of the receive road so far: one per display frame at most,
    // however many reads arrive.
    quint64 ReceiveSteps() const;
    // Everything received so far is shown: every read was taken from the read
    // thread, no text waits in the page or for a step, and the view is idle (a
    // paused view holds what it was given until it resumes).
    bool IsReceivedShown();
    // UTF-16 units of received text waiting in the page, and the most that
    // waited at once.
    qsizetype PendingUnits();
    qsizetype PeakPendingUnits();
    // Received text, in UTF-16 units, that may wait for a receive script. The
    // read thread never waits for it: past this the oldest waiting reads are not
    // given to the script, and the user is told (what waits for the view is
    // bounded by what the view keeps instead). Tests may lower it.
    static constexpr qsizetype MaxScriptPendingUnits = 8 << 20;
    void SetMaxScriptPendingUnits(qsizetype units) { m_maxScriptPendingUnits = units; }
    // How often received text goes to the view while data keeps streaming (as
    // often as the view paints then: one batch a frame), and the amount waiting
    // from which it goes every frame all the same.
    static constexpr int ReceiveStreamIntervalMs = 250;
    static constexpr qsizetype FloodUnits = 64 * 1024;
    // Chooses the file to send / the stream file without a picker.
    void SetSendFile(const QString &path);
    bool StartReadToFile(const QString &path);
    // Test hooks replacing the pickers (an empty result means cancelled).
    std::function<QString()> PickSendFile;
    // The picker's start: the file name in the documents folder, or in the home
    // folder when there is none.
    static QString SaveFileStart(const QString &name);
    std::function<QString(const QString &start)> PickSaveFile;

    // Installed by the script host. RunReceiveScript takes received text in place
    // of the view while the receive-script box is on; RunCheckScript turns the
    // bytes to send into the bytes sent (nothing: send nothing) while the
    // check-script box is on, off the GUI thread, finishing on it. Unset:
    // received text goes to the view and bytes are sent as they are.
    std::function<void(const QString &text)> RunReceiveScript;
    std::function<QFuture<std::optional<QByteArray>>(const QByteArray &bytes)> RunCheckScript;

    bool eventFilter(QObject *watched, QEvent *event) override;
    // Small enough that the narrow arrangement can be reached.
    QSize minimumSizeHint() const override { return QSize(320, 400); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    friend class UartPageBindings;

    // Build.
    void buildPage();
    QWidget *buildPortArea();
    QWidget *buildDisplayArea();
    QWidget *buildSendOptions();
    QWidget *buildScriptArea();
    QWidget *buildFileArea();
    QWidget *buildCounterArea();
    QWidget *buildNarrowBar();
    void applyTexts();
    void wireEvents();
    void setPageSizeState(bool narrow);
    void installExCommandPanel();
    void goToState(const char *group, const QString &state);
    // Narrow arrangement: the pane floats over the content below the bar and
    // closes on a click outside it.
    bool isPaneFloatingOpen() const;
    void placeFloatingPane();
    void closeFloatingPane();
    void applyIcons();

    // Navigation.
    void OnNavigatedTo();
    void restoreSettings();

    // Display options.
    void ChkHexShow_Click();
    void ChkBrokenFrame_Click();
    void ChkShowSend_Click();
    void CmbLineBreak_SelectionChanged();
    void ChkSuspendShow_Click();
    void BtnRunPaused_Click();
    void SetBtnRunPansedText(std::optional<bool> paused);
    void setPaused(bool paused);
    void LbtnClear_Click();
    void BtnResetCount_Click();
    void NarrowPanelBtn_Click();
    void BtnIsCom_Click();
    void SetComNameShow();
    void SetTitle();
    void LbtnExCommand_Click();
    void TxtSend_TextChanged();
    void TxbCustom_TextChanged();
    void SetCheckTipColor();
    void SetReceiveJsTipColor();

    // Receive.
    void SerialInfo_ReadBytesHandler(const ReadBytesEventArgs &e);
    // Once per frame: shows the received texts unless the view is still busy.
    void receiveUiStep();
    // Takes every received text waiting and shows it in one append.
    // streamPace: a step of the page's clock at a stream's interval.
    void showReceived(bool streamPace = false);
    // The counter and the save-file line.
    void refreshCounters();
    // The view showed a frame: counts waiting for it go with it.
    void ReadEditBox_FrameStepped();
    // Received text read before other output goes to the view first.
    void flushReceived();
    void EncodeType_EncodeChanged();
    void SetBrokenFrameByte();
    void TxtFrameTime_TextChanged();
    void BtnBrokenHelp_Click();
    // False when there was nothing to append.
    bool appendToView(const QString &text, const std::optional<QColor> &colour);

    // Send.
    void SendBtn_Click() { SendData(); }
    void sendInput(std::function<void()> done);
    std::optional<std::pair<QString, QByteArray>> prepareInput();
    void reportUnwritten(bool ok);
    // The page's step after a write, run only while the page exists.
    QFuture<bool> onWritten(const QFuture<bool> &written, std::function<void(bool)> step);
    void sendFileChunks();
    void sendNextChunk(std::shared_ptr<QFile> file, qint64 offset);
    void ScheduledSendingTimer_Tick();
    void ChkTimeSend_Click();
    void TxtTime_LostFocus();
    void TxtTime_TextChanged();
    void ChkSendFile_Click();
    void BtnChangeFile_Click();
    QString pickSendFile();
    void rememberSendFile(const QString &path);
    void ChkHexSend_Click();
    void BtnHexSend_Click() { ChkHexSend_Click(); }
    void setTimerSendEnabled(bool enabled);
    std::optional<QColor> sendColour() const;

    // Port.
    void SerialPortBtn_Click();
    void ComListView_Tapped();
    void SerialPort_ComRefresh();
    void SerialInfo_ErrorHandler(const ErrorEventArgs &e);
    void SerialInfo_ConfigChangedHandler(const ConfigChangedEventArge &e);
    void setOpenButton(bool open);

    // Received-data files.
    void ChkReadToFile_Click();
    void SaveFileTimer_TickAsync();
    void stopReadToFile();
    void refreshSaveLine();
    void LbtnSaveToFile_Click();
    QString pickSaveFile(const QString &name);

    void showMessage(const QString &uartResKey);

    SerialPort *m_serialPort;
    EncodeType *m_encodeType;
    VmModel m_vm;
    UartReceivePath m_receive{m_vm};
    UartSaveFile m_saveFile;
    std::unique_ptr<UartPageBindings> Bindings;

    QString CustomTip, autoBrokenFrameTip, TipSendDataJs, TipReceiveJs, EditString;

    QTimer ScheduledSendingTimer;
    QTimer SaveFileTimer;
    bool _sendState = false;
    bool _sendFileState = false;
    bool isTimeSending = false;
    bool isOpenSerial = false;
    // Where the results of writes find the page; emptied when the page goes
    // (GUI thread only).
    struct SendGuard
    {
        UartPage *page = nullptr;
    };
    std::shared_ptr<SendGuard> m_sendGuard = std::make_shared<SendGuard>();
    bool m_reopening = false;
    bool m_configFailed = false; // an open's refused parameters were reported
    QString _sendFile;
    std::atomic<bool> _saveReadToFileFlag{false};
    // Received texts on their way from the read thread to the next UI step. The
    // read thread joins them into texts of the size the view takes in one step, in
    // buffers that come back once the view let go of them.
    void pendTextLocked(const QString &text, qsizetype bytes);
    // Drops the waiting texts' oldest part that the view would trim anyway.
    void trimPendingLocked(const KeptTail &kept);
    // Drops the oldest waiting reads that a receive script cannot take in time.
    void dropScriptInputLocked(qsizetype bound);
    // Once the script has caught up: says how much of its input was dropped.
    void tellScriptFellBehind();
    // The n oldest waiting texts go, with their tallies and byte counts.
    void erasePendingFrontLocked(std::size_t n);
    // Every waiting text goes (texts, when given, takes them).
    void clearPendingLocked(std::vector<QString> *texts = nullptr);
    QString m_readText;                  // the read thread's own
    QMutex m_pendingLock;
    std::vector<QString> m_pendingTexts; // under m_pendingLock
    std::vector<QString> m_spareTexts;   // under m_pendingLock: given to the view
    qsizetype m_pendingUnits = 0;        // under m_pendingLock
    qsizetype m_peakPendingUnits = 0;    // under m_pendingLock
    // Under m_pendingLock: each pending text's tally (none for a script's) and
    // theirs together.
    std::vector<KeptTail::Tally> m_pendingTallies;
    KeptTail::Tally m_pendingTally;
    // Under m_pendingLock: the bytes read for each pending text, and those of
    // the reads dropped since the last UI step because the script fell behind.
    std::vector<qsizetype> m_pendingReadBytes;
    quint64 m_scriptDroppedBytes = 0;
    quint64 m_fellBehindBytes = 0; // GUI thread: dropped in the episode not told yet
    std::atomic<qsizetype> m_maxScriptPendingUnits{MaxScriptPendingUnits};
    quint64 m_readBytesTaken = 0;        // under m_pendingLock: reset with the read counter
    bool m_stepPosted = false;           // under m_pendingLock
    bool m_readSinceStep = false;        // under m_pendingLock
    bool m_floodPosted = false;          // under m_pendingLock
    std::unique_ptr<FrameClock> m_receiveFrame;
    std::unique_ptr<FrameClock> m_counterFrame;
    bool m_inReceiveStep = false;
    QElapsedTimer m_lastStep; // the page clock's last receive step
    // New counts wait for the view's frame, which shows their text.
    bool m_countersOnViewFrame = false;
    QString m_shownSaveLine;

    // Elements.
public:
    QWidget *PortGrid = nullptr;
    QFrame *PortBorder = nullptr;
    QPushButton *SerialPortBtn = nullptr;
    QFrame *SerialListFlyout = nullptr;
    QListWidget *ComListView = nullptr;
    QLabel *SerialPortNameText = nullptr;
    QComboBox *CmbComName = nullptr;
    QPushButton *BtnIsCom = nullptr;
    QComboBox *CmbBaudRate = nullptr;
    QToolButton *BtnIsCustom = nullptr;
    QLineEdit *TxbCustom = nullptr;
    QComboBox *CmbDataBits = nullptr;
    QComboBox *CmbParity = nullptr;
    QComboBox *CmbStopBits = nullptr;
    UartCheckBox *ChkDTR = nullptr;
    UartCheckBox *ChkRTS = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *NarrowOpenBtn = nullptr;
    QLabel *NarrowOpenBtnPath = nullptr;

    EditBox *ReadEditBox = nullptr;
    UartCheckBox *ChkHexShow = nullptr;
    QToolButton *BtnHexShow = nullptr;
    UartCheckBox *ChkSuspendShow = nullptr;
    QToolButton *BtnRunPaused = nullptr;
    UartCheckBox *ChkBrokenFrame = nullptr;
    QPushButton *BtnBrokenHelp = nullptr;
    QLineEdit *TxtFrameTime = nullptr;
    QPushButton *LbtnClear = nullptr;
    QPushButton *NarrowClearBtn = nullptr;

    UartSendBox *TxtSend = nullptr;
    QPushButton *SendBtn = nullptr;
    UartCheckBox *ChkHexSend = nullptr;
    QToolButton *BtnHexSend = nullptr;
    UartCheckBox *ChkShowSend = nullptr;
    ColorPickerPen *SendStringColor = nullptr;
    QComboBox *CmbLineBreak = nullptr;
    UartCheckBox *ChkTimeSend = nullptr;
    QLineEdit *TxtTime = nullptr;
    UartCheckBox *ChkSendFile = nullptr;
    QPushButton *BtnChangeFile = nullptr;
    QPlainTextEdit *TxtSendFile = nullptr;
    QProgressBar *PbFileState = nullptr;

    UartCheckBox *ChkAddCheck = nullptr;
    QPushButton *BtnEditJs = nullptr;
    QComboBox *CmbJs = nullptr;
    QFrame *CheckTipMarker = nullptr;
    UartCheckBox *ChkReceiveScript = nullptr;
    QPushButton *BtnEditReceiveJs = nullptr;
    QComboBox *CmbReceiveJs = nullptr;
    QFrame *ReceiveJsTipMarker = nullptr;

    UartCheckBox *ChkReadToFile = nullptr;
    QLabel *TxtSaveFilePath = nullptr;
    QPushButton *LbtnSaveToFile = nullptr;

    CountLabel *ReadCounterTxt = nullptr;
    CountLabel *SendCounterTxt = nullptr;
    QPushButton *BtnResetCount = nullptr;

    QWidget *ExCommandGrid = nullptr;
    QPushButton *LbtnExCommand = nullptr;
    QPushButton *NarrowExCommandBtn = nullptr;
    QWidget *SplitView = nullptr;
    QScrollArea *SplitViewPane = nullptr;
    QWidget *SimpleBtnPanel = nullptr;
    QPushButton *NarrowPanelBtn = nullptr;
};
