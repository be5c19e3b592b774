/*
 * Turns an escaped exception into text and passes it to one process-wide handler. Report gets
 * message and trace from Describe, then posts the handler call to the application object's thread.
 * SetHandler and Report share the handler under a lock.
 */
#include "Velkin/foundation/ExceptionGuard.h"

#include "Velkin/foundation/AppException.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutex>
#include <QtDebug>

namespace {

QMutex &handlerLock()
{
    static QMutex lock;
    return lock;
}

ExceptionGuard::Handler &handler()
{
    static ExceptionGuard::Handler h;
    return h;
}

} // namespace

void ExceptionGuard::SetHandler(Handler h)
{
    QMutexLocker locker(&handlerLock());
    handler() = std::move(h);
}

QString ExceptionGuard::Describe(std::exception_ptr error, QString *stackTrace)
{
    QString message;
    QString trace;
    try {
        // Rethrowing is how the type behind the pointer is found, so error must not be null.
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        message = e.Message();
        trace = e.StackTrace();
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
        trace = AppException::CaptureStackTrace(2);
    } catch (...) {
        message = QStringLiteral("Unknown exception");
        trace = AppException::CaptureStackTrace(2);
    }
    if (stackTrace)
        *stackTrace = trace;
    return message;
}

void ExceptionGuard::Report(std::exception_ptr error) noexcept
{
    try {
        QString trace;
        const QString message = Describe(error, &trace);
        Handler h;
        {
            // Copied under the lock, so a SetHandler on another thread can't change the function
            // while it is being queued.
            QMutexLocker locker(&handlerLock());
            h = handler();
        }
        QCoreApplication *app = QCoreApplication::instance();
        if (!h || !app) {
            qCritical().noquote() << "Unhandled exception:" << message << trace;
            return;
        }
        // The lambda holds its own copies because it runs after Report has returned.
        QMetaObject::invokeMethod(app, [h, message, trace] { h(message, trace); }, Qt::QueuedConnection);
    } catch (...) {
        // Out of memory or similar while reporting: nothing sensible is left to do.
    }
}
