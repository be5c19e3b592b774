#pragma once

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <optional>

class ScriptTerminal;

// The host of the user's JavaScript on the terminal's two data roads.
//
// One engine serves the whole process and lives on the GUI thread; every
// ChakraHost object is a handle on that shared state, so the script editors run
// their tests through the same engine (and the same globals) as the terminal.
// The send road's check runs (runCheckScriptAsync) have an engine of their own:
// receive.get() there is the last receive run's text, but the receive scripts'
// other globals are not there.
// Runs return text and never throw.
//
// Scripts see these globals (installed by InitNativeApi):
//   receive.write(text[, colourName])  show text in the terminal's view
//   receive.get()                      the text handed to the current receive run
//   receive.isHexDisplay()             whether the terminal shows hexadecimal
//   send.write(text[, isHex])          send text (or hexadecimal) through the page
//   chart.write(...)                   accepted, no effect
// and check scripts also see SourceDataBuffer, a Uint8Array of the bytes to send.
//
// A run's promise continuations run before the run returns. The scripts run in
// a worker process of their own (ScriptWorker): a run that takes longer than
// RunTimeLimitMs(), or whose engine makes the worker grow by more than
// RunMemoryLimitMb(), is stopped, whatever it is doing, and returns an error
// text that says so; the next run starts in a fresh worker, so the stopped
// run's globals are gone (and so is its memory).
class ChakraHost
{
public:
    // Creates the process's engine (once; later calls reuse it). "NoError" on
    // success, otherwise the failure text. Call on the GUI thread.
    QString init();
    // Installs "receive", "send" and "chart" on the global object.
    void InitNativeApi();

    // Plain run: the completion value as text, or an error text.
    QString runScript(const QString &script);
    // Receive run: str becomes what receive.get() returns, then as the plain run.
    // When ok is given it tells whether the script ran without error.
    QString runScript(const QString &script, const QString &str, bool *ok = nullptr);
    // Check run: "no error" with buf set to the bytes of the typed array the
    // script returned; otherwise an error text and buf left without bytes.
    QString runScript(const QString &script, const QByteArray &source,
                      std::optional<QByteArray> &buf);

    struct CheckRun
    {
        QString message; // "no error", or the error text as runScript gives it
        std::optional<QByteArray> bytes;
    };
    // Check run of the send road: as the check runScript, but in a worker of
    // its own driven off the GUI thread, so the window stays live however long
    // the script takes (up to the same limits). Runs are taken in call order;
    // the future finishes on the GUI thread. What the script shows or sends
    // reaches the page from the GUI thread.
    QFuture<CheckRun> runCheckScriptAsync(const QString &script, const QByteArray &source);

    // The page the script functions act on (none: they do nothing).
    static void SetUartPage(ScriptTerminal *page);
    static ScriptTerminal *uartPage();
    // Forgets page if it is the registered one (called when a page goes away).
    static void ClearUartPage(const ScriptTerminal *page);

    // What receive.get() returns; "我是世界第一" until the first receive run.
    static QString recriveStr();

    // How long one run may take before it is interrupted (10 s by default).
    static int RunTimeLimitMs();
    static void SetRunTimeLimitMs(int ms);
    // How much the engine may make the worker grow, with what earlier runs
    // kept, in MB of address space (256 by default).
    static int RunMemoryLimitMb();
    static void SetRunMemoryLimitMb(int mb);
};
