#pragma once

#include <QString>
#include <exception>
#include <functional>

// The last line of defence for exceptions that nobody caught. Qt does not carry
// exceptions across the event loop or out of pool threads, so every entry point
// that is not an event handler (pool tasks, future continuations, thread bodies)
// runs its work through Run; what escapes is reported to the application's error
// dialog on the GUI thread and the program keeps running.
class ExceptionGuard
{
public:
    // What the application does with an escaped exception; called on the GUI thread.
    using Handler = std::function<void(const QString &message, const QString &stackTrace)>;
    static void SetHandler(Handler handler);

    template<typename F>
    static void Run(F &&work) noexcept
    {
        try {
            work();
        } catch (...) {
            Report(std::current_exception());
        }
    }

    // Hands the exception to the handler, queued to the GUI thread (also when
    // called there, so the handler never runs inside the failing code). Safe from
    // any thread; without a handler the message goes to the log.
    static void Report(std::exception_ptr error) noexcept;

    // Message and stack trace of an exception: our own exceptions carry the stack
    // of their throw; for others the trace is the one of the reporting thread.
    static QString Describe(std::exception_ptr error, QString *stackTrace);

private:
    ExceptionGuard() = default;
};
