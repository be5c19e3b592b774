/*
 * Takes command list text apart, one "name,argument" command to a line, for two uses. CheckLine
 * and CheckLines judge lines and tell what is wrong, while ReadCommand turns a line into a
 * Command. Both ways begin with Compact and Split, so spaces do not matter and an empty line is
 * fine, but ReadCommand accepts more than the check does, such as a delay of 0. SplitLines
 * produces the lines from a whole text.
 */
#include "UserControls/CmdListLine.h"

#include "Velkin/foundation/TypeExtension.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Turns the exceptions of the conversion into an empty result, so callers handle unreadable text
// as an ordinary case.
std::optional<int> toInt(const QString &s)
{
    try {
        return TypeExtension::ToInt(s);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<double> toDouble(const QString &s)
{
    try {
        const double d = TypeExtension::ToDouble(s);
        // NaN has to be stopped here: its comparisons are all false, so it would slip through the
        // range tests of the callers.
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

CmdListLine::Command bad()
{
    CmdListLine::Command c;
    c.kind = CmdListLine::Kind::Bad;
    return c;
}

} // namespace

const QStringList &CmdListLine::ListBaudRate()
{
    static const QStringList rates{
        QStringLiteral("300"),    QStringLiteral("600"),    QStringLiteral("1200"),   QStringLiteral("2400"),
        QStringLiteral("4800"),   QStringLiteral("9600"),   QStringLiteral("14400"),  QStringLiteral("19200"),
        QStringLiteral("38400"),  QStringLiteral("56000"),  QStringLiteral("57600"),  QStringLiteral("115200"),
        QStringLiteral("128000"), QStringLiteral("256000"), QStringLiteral("460800"), QStringLiteral("921600"),
        QStringLiteral("1500000")};
    return rates;
}

QString CmdListLine::Compact(const QString &line)
{
    QString s = line;
    s.remove(QLatin1Char(' '));
    return s;
}

std::optional<CmdListLine::Parts> CmdListLine::Split(const QString &compactLine)
{
    const qsizetype comma = compactLine.indexOf(QLatin1Char(','));
    if (comma < 0)
        return std::nullopt;
    // Only the first comma separates: "Delay,1,5" gives "Delay" and "1,5". Either part may be
    // empty.
    return Parts{compactLine.left(comma), compactLine.mid(comma + 1)};
}

CmdListLine::Check CmdListLine::CheckLine(const QString &line)
{
    const QString compact = Compact(line);
    if (compact.isEmpty())
        return {};
    const auto parts = Split(compact);
    if (!parts)
        return {Verdict::Malformed, {}};
    if (parts->command == QLatin1String("SendCmd")) {
        const auto n = toInt(parts->argument);
        if (!n)
            return {Verdict::Malformed, {}};
        if (*n < 1 || *n > MaxRow)
            return {Verdict::OutOfRange, QStringLiteral("ExCmdNumberRange")};
        return {};
    }
    if (parts->command == QLatin1String("Delay")) {
        const auto s = toDouble(parts->argument);
        if (!s)
            return {Verdict::Malformed, {}};
        if (*s < 0.1 || *s > 600)
            return {Verdict::OutOfRange, QStringLiteral("ExCmdDelayError")};
        return {};
    }
    if (parts->command == QLatin1String("BaudRate")) {
        // The rates are compared as text, so "09600" is malformed although 9600 is in the list.
        if (!ListBaudRate().contains(parts->argument))
            return {Verdict::Malformed, {}};
        return {};
    }
    return {Verdict::Malformed, {}};
}

// Stops at the first line that fails and reports its index, counted from zero.
CmdListLine::Check CmdListLine::CheckLines(const QStringList &lines)
{
    for (int i = 0; i < lines.size(); ++i) {
        Check c = CheckLine(lines.at(i));
        if (c.verdict != Verdict::Ok) {
            c.line = i;
            return c;
        }
    }
    return {};
}

CmdListLine::Command CmdListLine::ReadCommand(const QString &line)
{
    const QString compact = Compact(line);
    if (compact.isEmpty())
        return {};
    const auto parts = Split(compact);
    if (!parts)
        return bad();
    Command c;
    if (parts->command == QLatin1String("SendCmd")) {
        const auto n = toInt(parts->argument);
        if (!n || *n < 1 || *n > MaxRow)
            return bad();
        c.kind = Kind::SendCmd;
        c.row = *n;
    } else if (parts->command == QLatin1String("Delay")) {
        const auto s = toDouble(parts->argument);
        // A negative or huge pause cannot be waited for; such a line is unreadable.
        if (!s || *s < 0 || *s * 1000 > double(std::numeric_limits<int>::max()))
            return bad();
        c.kind = Kind::Delay;
        // Seconds become whole milliseconds with the rest cut off: 1.5 gives 1500 and 0.0005 gives
        // 0. The limit tested above keeps the product within an int.
        c.delayMs = int(*s * 1000);
    } else if (parts->command == QLatin1String("BaudRate")) {
        c.kind = Kind::BaudRate;
        // The rate is handed on as text without a look at ListBaudRate, unlike in CheckLine.
        c.rate = parts->argument;
    } else {
        // A line that splits but has another name is Unknown, while one that cannot be read is
        // Bad, so the caller can tell them apart.
        c.kind = Kind::Unknown;
    }
    return c;
}

// Accepts "\r\n", "\n" and a lone "\r" as line ends, even mixed in one text. Blank lines inside
// are kept, so indexes match the text, but a final line end adds no empty line: "a\r\n\r\nb\n"
// gives "a", "" and "b".
QStringList CmdListLine::SplitLines(const QString &text)
{
    QStringList lines;
    QStringView v(text);
    if (v.startsWith(QChar(0xFEFF)))
        v = v.mid(1);
    qsizetype start = 0;
    const qsizetype n = v.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = v[i];
        if (ch != QLatin1Char('\r') && ch != QLatin1Char('\n'))
            continue;
        lines.append(v.mid(start, i - start).toString());
        // Skips the second half of a "\r\n" pair, which would otherwise count as one more, empty
        // line.
        if (ch == QLatin1Char('\r') && i + 1 < n && v[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(v.mid(start).toString());
    return lines;
}
