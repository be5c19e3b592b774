#pragma once

#include "UserControls/AutoResetEvent.h"
#include "Velkin/UserControls/DialogTypes.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QPointer>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class CustomCmd;
class Dialog;
class EncodeType;
class ExCommandHost;
class ExCommandListView;
class ExCommandRow;
class ExCommands;
class NotesButton;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QToolButton;

// The multi-command panel: 600 numbered send strings kept in the settings, each
// sent with its own button or Enter through the terminal page's send road; the
// command-list editor; the runner that plays the selected list; the export and
// import of the whole panel. Built on the GUI thread; the rows are read from
// the settings on a pool thread and shown when that ends (RowsLoaded).
//
// Wiring by the page: SetUartPage(page) (page implements ExCommandHost),
// SetEncodeType(the shared selector) at start and after every encoding change,
// SetLineBreakString on every line-ending change, SetIsShowCheckTipColor when
// the check script is switched.
class ExCommandControl : public QWidget
{
    Q_OBJECT
public:
    explicit ExCommandControl(QWidget *parent = nullptr);
    ~ExCommandControl() override;

    static constexpr int MaxComLength = 600;

    // The page and its send road; not owned, may be null (a send then reports
    // the link closed).
    ExCommandHost *uartPage() const { return m_uartPage; }
    void SetUartPage(ExCommandHost *page) { m_uartPage = page; }
    // The encoding selector whose encoding turns row text into bytes; not owned.
    EncodeType *encodeType() const { return m_encodeType; }
    void SetEncodeType(EncodeType *value);
    QString LineBreakString() const { return _lineBreakString; }
    void SetLineBreakString(const QString &value);
    Visibility IsShowCheckTipColor() const { return _IsShowCheckTipColor; }
    void SetIsShowCheckTipColor(Visibility value);
    // The tooltip offered to the host.
    QString ToolTip() const;

    // The rows, in order; empty until loading ends.
    const QList<ExCommands *> &listExCommand() const { return m_listExCommand; }
    bool IsSending() const { return m_isSending; }
    CustomCmd *customCmd = nullptr;

    // Starts reading the rows; they appear when RowsLoaded is raised.
    void ListCmdInit();
    // Sends row index (0-based): str, or the row's stored text when str is none.
    void SendOneCmdAsync(int index, const std::optional<QString> &str);

    // Runner.
    void BtnCmdListSend_Click();
    QFuture<void> SendCmdListAsync();
    // Waits on the stop request for at most ms on a pool thread: true when it
    // came (and was consumed), false when the time ran out.
    QFuture<bool> DelayWithEventAsync(int ms);
    void RuningTimer_Tick();
    // The clock the run time is read from, in milliseconds; monotonic, so a
    // change of the wall clock does not move it. Replaceable for tests.
    std::function<qint64()> MonotonicMs;

    // Export and import.
    void BtnSaveExCommand_Click();
    void SaveExCommand_Click(const QString &sender);
    bool ExportTo(const QString &path);
    bool ImportFrom(const QString &path);
    // Where the pickers open: the export picker in the documents folder with
    // the program's name as file name, the import picker in the pictures
    // folder; the home folder stands in for one that does not exist.
    static QString ExportPickerPath();
    static QString ImportPickerFolder();
    // Replace the file pickers (tests); an empty result means cancelled.
    std::function<QString()> PickExportFile;
    std::function<QString()> PickImportFile;
    QPointer<Dialog> saveDialog() const { return m_saveDialog; }

    // Row and note handlers.
    void BtnSend_Click(ExCommandRow *row);
    void TextBoxCmd_KeyDown(ExCommandRow *row);
    void CheckBox_Click(ExCommandRow *row);
    void TextBox_TextChanged(ExCommandRow *row);
    void TextBox_FocusChanged(ExCommandRow *row, bool focused);
    void NotesButton_Tapped(NotesButton *button);
    void TxtNotes_TextChanged();
    void FlyoutNotes_Closed();
    std::optional<int> EditNotesId() const { return editNotesId; }

    // Elements.
    QLabel *TxtCmdName = nullptr;
    QToolButton *BtnCmdListSend = nullptr;
    QToolButton *BtnCmdList = nullptr;
    QToolButton *BtnSaveExCommand = nullptr;
    QWidget *CmdShowGrid = nullptr;
    QListWidget *LvwShowCmdState = nullptr;
    QLabel *TxtRunTime = nullptr;
    QLabel *TxtLineBreak = nullptr;
    QScrollArea *CmdListArea = nullptr; // holds customCmd
    ExCommandListView *listView = nullptr;
    QFrame *FlyoutNotes = nullptr;
    QLineEdit *TxtNotes = nullptr;

signals:
    void RowsLoaded();
    // A command-list run has ended and the panel is idle again.
    void RunEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowData;
    struct Run;

    void buildControl();
    void fillRows(const QList<RowData> &data);
    void showMessage(const QString &key, const QString &detail = QString());
    bool linkOpen() const;
    int rowIndexOf(const QString &number) const;
    // Steps 2 to 8 of sending a row; the future of the write, or a finished one
    // when nothing was sent.
    QFuture<bool> sendRow(ExCommands *row, const QString &text);

    // Runs next on the GUI thread once f has finished, only while the panel
    // lives: the watcher dies with the panel, where a continuation would still
    // run into a destroyed context.
    template<typename T, typename F> void whenFinished(const QFuture<T> &f, F next)
    {
        auto *watcher = new QFutureWatcher<T>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [watcher, next = std::move(next)]() mutable {
            watcher->deleteLater();
            if constexpr (std::is_invocable_v<F, bool>)
                next(watcher->isCanceled() || watcher->result());
            else
                next();
        });
        watcher->setFuture(f);
    }

    void endRun();
    void runPreview(const std::shared_ptr<Run> &run);
    void runLine(const std::shared_ptr<Run> &run);
    void runCommand(const std::shared_ptr<Run> &run, const QString &line);
    void finishRun(const std::shared_ptr<Run> &run);

    void exportPanel();
    void importPanel();

    QString stringSend = QStringLiteral("Send");
    QString stringZiDingYi;
    ExCommandHost *m_uartPage = nullptr;
    std::unique_ptr<EncodeType> m_ownEncodeType;
    EncodeType *m_encodeType = nullptr;
    QList<ExCommands *> m_listExCommand;
    QTimer runingTimer;
    QString _lineBreakString;
    Visibility _IsShowCheckTipColor = Visibility::Collapsed;
    qint64 startTime = 0; // MonotonicMs() when the run started
    AutoResetEvent delayEvent;
    bool m_isSending = false;
    std::atomic<bool> m_disposing{false};
    std::optional<int> editNotesId;
    QPointer<Dialog> m_saveDialog;

    QThreadPool m_delayPool; // the runner's pauses block a thread each
    QFuture<void> m_loading;
};
