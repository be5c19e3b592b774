// The command-list runner of the panel: plays the selected list line by line
// on the GUI thread; only its pauses wait on a pool thread.
#include "UserControls/ExCommandControl.h"

#include "UserControls/CmdListLine.h"
#include "UserControls/CustomCmd.h"
#include "UserControls/ExCommandText.h"
#include "UserControls/ExCommands.h"
#include "UserControls/ExCommandHost.h"
#include "Velkin/UserControls/NotificationDialog.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/ports/SerialPort.h"

#include <QListWidget>
#include <QPromise>
#include <QToolButton>
#include <QtConcurrent/QtConcurrentRun>

// State of one run, passed from callback to callback by shared_ptr because the run returns to the
// event loop at each pause. Finishing the promise is what ends the run for the caller.
struct ExCommandControl::Run
{
    QPromise<void> promise;
    QStringList lines;
    qsizetype next = 0; // the next line to read
    int counter = 0;    // the preview row of that line
};

// The button's checked state is the request and m_isSending the actual state; a click that already
// agrees with the state does nothing.
void ExCommandControl::BtnCmdListSend_Click()
{
    const bool on = BtnCmdListSend->isChecked();
    if (on && !m_isSending) {
        startTime = MonotonicMs();
        RuningTimer_Tick();
        runingTimer.start();
        // A refused run returns a future that is already finished. The watcher still reports it
        // through the event loop, so endRun unchecks the button after this handler has returned.
        whenFinished(SendCmdListAsync(), [this] { endRun(); });
    } else if (!on && m_isSending) {
        // The running instance sees the request at its next pause or line.
        delayEvent.Set();
    }
}

// RunEnded is raised last, so a handler that starts the next run finds m_isSending false and the
// button off.
void ExCommandControl::endRun()
{
    runingTimer.stop();
    CmdShowGrid->hide();
    LvwShowCmdState->clear();
    m_isSending = false;
    BtnCmdListSend->setChecked(false);
    emit RunEnded();
}

// Reports disposal as a stop, so callers need only one test. The task uses delayEvent and
// m_disposing through this; m_delayPool is declared after both, so it is destroyed first and its
// destructor waits for running tasks. Keep that order.
QFuture<bool> ExCommandControl::DelayWithEventAsync(int ms)
{
    return QtConcurrent::run(&m_delayPool, [this, ms] { return delayEvent.Wait(ms) || m_disposing; });
}

// The returned future ends with the run on each path. The three refusals finish it before
// m_isSending is set or the preview is shown.
QFuture<void> ExCommandControl::SendCmdListAsync()
{
    auto run = std::make_shared<Run>();
    QFuture<void> done = run->promise.future();
    run->promise.start();

    if (!linkOpen()) {
        showMessage(QStringLiteral("ComNoOpen"));
        finishRun(run);
        return done;
    }
    const std::optional<QStringList> lines = customCmd->GetCmdListAsync();
    if (!lines) {
        showMessage(QStringLiteral("ExCmdNoSetListName"));
        finishRun(run);
        return done;
    }
    if (lines->isEmpty()) {
        showMessage(QStringLiteral("ExCmdListEmpty"));
        finishRun(run);
        return done;
    }
    // The run plays its own copy of the lines, so editing the list meanwhile does not shift the
    // position in it.
    run->lines = *lines;
    // A stop left over from an earlier run must not end this one.
    delayEvent.Reset();
    CmdShowGrid->show();
    m_isSending = true;
    whenFinished(DelayWithEventAsync(100), [this, run](bool stopped) {
        if (stopped)
            finishRun(run);
        else
            runPreview(run);
    });
    return done;
}

// Blank lines are skipped by the same test as in runLine, which keeps Run::counter in step with
// the items. For the lines "A", "", "B" the preview holds two items, and B, at line index 2, is
// item 1.
void ExCommandControl::runPreview(const std::shared_ptr<Run> &run)
{
    LvwShowCmdState->clear();
    int number = 1;
    for (const QString &line : std::as_const(run->lines)) {
        if (CmdListLine::Compact(line).isEmpty())
            continue;
        QString text = ExCommandText::PreviewLine(number, line);
        const CmdListLine::Command c = CmdListLine::ReadCommand(line);
        // Command rows count from 1: row 3 is m_listExCommand.at(2). A row past the end is listed
        // without its details, and runCommand passes over it.
        if (c.kind == CmdListLine::Kind::SendCmd && c.row - 1 < m_listExCommand.size()) {
            const ExCommands *row = m_listExCommand.at(c.row - 1);
            ExCommandText::RowInfo info;
            info.text = row->Text();
            info.hexSend = row->HexSend().value_or(false);
            info.isCRLF = row->IsCRLF().value_or(false);
            info.checkMarker = row->IsShowCheckTipColor() == Visibility::Visible;
            text += ExCommandText::PreviewSendRow(info, m_uartPage ? m_uartPage->LineBreakIndex() : -1);
        }
        LvwShowCmdState->addItem(text);
        ++number;
    }
    run->next = 0;
    run->counter = 0;
    runLine(run);
}

// Starts at most one command per call: the loop only steps over blank lines, and the first other
// line schedules runCommand and returns. runCommand comes back here for the next line.
void ExCommandControl::runLine(const std::shared_ptr<Run> &run)
{
    while (run->next < run->lines.size()) {
        // A zero wait polls without blocking the GUI thread. It catches a stop that arrived while
        // a row was being sent, when no pause was waiting for it.
        if (delayEvent.Wait(0) || m_disposing) {
            finishRun(run);
            return;
        }
        const QString line = run->lines.at(run->next++);
        if (CmdListLine::Compact(line).isEmpty())
            continue;
        if (QListWidgetItem *item = LvwShowCmdState->item(run->counter)) {
            LvwShowCmdState->setCurrentItem(item);
            LvwShowCmdState->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        }
        ++run->counter;
        whenFinished(DelayWithEventAsync(50), [this, run, line](bool stopped) {
            if (stopped)
                finishRun(run);
            else
                runCommand(run, line);
        });
        return;
    }
    finishRun(run);
}

// run->next has already moved past this line, so it serves as the line number counted from 1,
// blank lines included: the line at index 4 is reported as 5.
void ExCommandControl::runCommand(const std::shared_ptr<Run> &run, const QString &line)
{
    const auto afterPause = [this, run](bool stopped) {
        if (stopped)
            finishRun(run);
        else
            runLine(run);
    };
    const CmdListLine::Command c = CmdListLine::ReadCommand(line);
    switch (c.kind) {
    case CmdListLine::Kind::Bad:
        // A list restored from a panel file is not checked: say which line stopped the run.
        NotificationDialog(this).Show(ExCommandText::LineMessage(
            int(run->next), line, GetResString(QStringLiteral("UartRes"), QStringLiteral("ExCmdBadCommand"))));
        finishRun(run);
        return;
    case CmdListLine::Kind::SendCmd:
        if (c.row - 1 < m_listExCommand.size()) {
            ExCommands *row = m_listExCommand.at(c.row - 1);
            // The next line waits until the write has ended. Its result is not looked at, so a row
            // that could not be sent does not stop the run.
            whenFinished(sendRow(row, row->Text()), [this, run] { runLine(run); });
            return;
        }
        break;
    case CmdListLine::Kind::Delay:
        whenFinished(DelayWithEventAsync(c.delayMs), afterPause);
        return;
    case CmdListLine::Kind::BaudRate:
        // Without a page or link the rate change is skipped, but the pause below still applies.
        if (SerialPort *link = m_uartPage ? m_uartPage->serialPort() : nullptr) {
            if (link->CustomBaudRateIsChecked().value_or(false))
                link->SetCustomBaudRate(c.rate);
            else
                link->SetBaudRate(c.rate);
        }
        whenFinished(DelayWithEventAsync(200), afterPause);
        return;
    case CmdListLine::Kind::Empty:
    case CmdListLine::Kind::Unknown:
        break;
    }
    runLine(run);
}

// Only finishes the promise; the panel is reset by endRun, which BtnCmdListSend_Click attached to
// the future. Callers return right after it, so a run finishes once.
void ExCommandControl::finishRun(const std::shared_ptr<Run> &run)
{
    run->promise.finish();
}
