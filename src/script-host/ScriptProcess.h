#pragma once

#include "script-host/ScriptWire.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/types.h>

// The host's end of one script worker process (ScriptWorker): starts it, hands
// it one run at a time and waits for the run's end, the run's time limit at
// most. A worker that ran out of time is killed; one that ended (out of memory,
// or killed) is started again at once, with the globals installed again. Used
// from one thread, the one that made it; the worker goes with this object, and
// also with that thread (the kernel ends it when the thread that started it
// ends), so that thread must live as long as the object is used.
class ScriptProcess : public QObject
{
public:
    enum class End {
        Done,     // the run ended in the worker
        Time,     // killed at the time limit
        Memory,   // the worker's engine was refused memory
        Crash,    // the worker ended for another reason
        NoWorker, // no worker could be started
    };
    struct Request
    {
        ScriptWire::Kind kind = ScriptWire::Kind::Plain;
        const QString *script = nullptr;
        const QString *received = nullptr; // receive runs; check runs: the last receive run's
        const QByteArray *source = nullptr; // check runs
        bool hexDisplay = false;
        int memoryLimitMb = 256;
        int timeLimitMs = 10000;
    };
    struct Result
    {
        End end = End::NoWorker;
        bool ok = false;
        QString text;
        std::optional<QByteArray> bytes;
    };
    // Called for each Write and Send frame as it arrives, during the run.
    using ActionHandler = std::function<void(ScriptWire::Type, ScriptWire::FrameReader &)>;

    // Starts the worker program; IsStarted tells whether that worked.
    ScriptProcess(const QString &program, QObject *parent);
    ~ScriptProcess() override;

    bool IsStarted() const { return m_pid > 0; }
    void InstallGlobals();
    Result Run(const Request &request, const ActionHandler &onAction);

    // The worker program: next to the application, or where the build made it.
    static QString WorkerProgram();

private:
    using Clock = std::chrono::steady_clock;

    bool spawn();
    // Kills (when asked) and reaps the worker; its exit as an End.
    End stop(bool kill);
    // Waits for the fd to be ready for events, until deadline; false on timeout.
    bool waitFor(short events, Clock::time_point deadline);
    // Reads what is there into m_in; false when the worker is gone.
    bool readSome();
    // Looks for input for a moment without sleeping; true when some was read.
    bool spinForInput();
    bool writeAll(const QByteArray &bytes, Clock::time_point deadline, bool &timedOut);
    bool awaitReady();
    End restartAfter(End end);

    QString m_program;
    pid_t m_pid = -1;
    int m_fd = -1;
    bool m_ready = false;
    bool m_globalsInstalled = false;
    std::optional<QString> m_lastScript;
    QByteArray m_in;
    qsizetype m_inPos = 0;
};
