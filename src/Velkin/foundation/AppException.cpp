/*
 * Records the message and the call stack when an exception is constructed, so the trace shows
 * where it was created rather than where it was caught. CaptureStackTrace collects the frames and
 * describeFrame makes each readable, falling back to the raw text when a line has another shape.
 */
#include "Velkin/foundation/AppException.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#include <memory>

namespace {

// backtrace_symbols gives "module(mangled+0xoff) [0xaddr]"; show the demangled
// name where there is one, otherwise the raw line.
QString describeFrame(const char *line)
{
    const QByteArray text(line);
    const int open = text.indexOf('(');
    const int plus = text.indexOf('+', open + 1);
    const int close = text.indexOf(')', open + 1);
    // For example, "app(_Z3foov+0x1a) [0x4011]" becomes "foo() (app+0x1a)", and "app(+0x1a)
    // [0x4011]", which has no symbol, becomes "app+0x1a".
    if (open < 0 || close < 0)
        return QString::fromLocal8Bit(text);
    const QByteArray module = text.left(open);
    const int nameEnd = plus >= 0 && plus < close ? plus : close;
    const QByteArray mangled = text.mid(open + 1, nameEnd - open - 1);
    const QByteArray offset = plus >= 0 && plus < close ? text.mid(plus, close - plus) : QByteArray();
    if (mangled.isEmpty())
        return QString::fromLocal8Bit(module + offset);
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status), &std::free);
    const QString name = status == 0 && demangled ? QString::fromLocal8Bit(demangled.get())
                                                  : QString::fromLocal8Bit(mangled);
    return QStringLiteral("%1 (%2%3)").arg(name, QString::fromLocal8Bit(module),
                                           QString::fromLocal8Bit(offset));
}

} // namespace

AppException::AppException(const QString &message)
    : m_message(message), m_what(message.toStdString()), m_stackTrace(CaptureStackTrace(2))
{
}

QString AppException::CaptureStackTrace(int skip)
{
    constexpr int maxFrames = 64;
    void *frames[maxFrames];
    const int count = backtrace(frames, maxFrames);
    // backtrace_symbols returns one malloc block holding the pointers and their texts, so a single
    // free releases everything.
    std::unique_ptr<char *, decltype(&std::free)> symbols(backtrace_symbols(frames, count), &std::free);
    if (!symbols)
        return QString();
    QStringList lines;
    for (int i = skip; i < count; ++i)
        lines.append(QStringLiteral("at ") + describeFrame(symbols.get()[i]));
    return lines.join(QLatin1Char(' '));
}
