/*
 * Builds the strings the panel sends or shows, using only the arguments, the encoding passed in
 * and, for LineMessage, a resource text. RowSendText and HexToggle produce row data, while the
 * preview functions, RunTimeText and LineMessage produce text for display. No state is kept
 * between calls, so they can be called in any order.
 */
#include "UserControls/ExCommandText.h"

#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/ResourceText.h"
#include "Velkin/foundation/TypeExtension.h"

QString ExCommandText::RowSendText(const QString &text, bool hexSend, bool isCRLF, const QString &lineBreakString)
{
    if (!isCRLF)
        return text;
    // A text row gets this pair whatever lineBreakString is; only the hexadecimal branch below
    // looks at it. There " 41 42 " with "\r" becomes "41 42 0D".
    if (!hexSend)
        return text + QStringLiteral("\r\n");
    QString hex = text.trimmed();
    if (lineBreakString == QLatin1String("\r\n"))
        hex += QStringLiteral(" 0D 0A");
    else if (lineBreakString == QLatin1String("\r"))
        hex += QStringLiteral(" 0D");
    else if (lineBreakString == QLatin1String("\n"))
        hex += QStringLiteral(" 0A");
    return hex;
}

QString ExCommandText::HexToggle(const QString &text, bool toHex, const Encoding &encoding)
{
    if (toHex) {
        QString plain = text;
        // Text that already has a "\r\n" is left as it is, since replacing its "\r" would give
        // "\r\n\n". So "a\rb" becomes "a\r\nb", but "a\r\nb\rc" does not change.
        if (plain.contains(QLatin1Char('\r')) && !plain.contains(QLatin1String("\r\n")))
            plain.replace(QLatin1Char('\r'), QStringLiteral("\r\n"));
        return TypeExtension::ToHexString(plain, encoding);
    }
    const auto bytes = TypeExtension::HexStringToBytes(text);
    if (!bytes)
        return QString();
    return encoding.GetString(*bytes);
}

// The line is inserted last, so a "%1" inside it is not taken for a marker.
QString ExCommandText::PreviewLine(int number, const QString &line)
{
    return QStringLiteral("%1  Cmd  %2").arg(number).arg(line);
}

QString ExCommandText::PreviewSendRow(const RowInfo &row, int lineBreakIndex)
{
    // Line endings are shown as their escapes: a real break would split the
    // preview line.
    QString s = QStringLiteral("    ->  ");
    if (row.hexSend)
        s += QStringLiteral("HEX  ->  ") + row.text.trimmed();
    else
        s += row.text;
    if (row.isCRLF) {
        switch (lineBreakIndex) {
        case 0: s += QStringLiteral("  +  \\r\\n"); break;
        case 1: s += QStringLiteral("  +  \\r"); break;
        case 2: s += QStringLiteral("  +  \\n"); break;
        default: break;
        }
    }
    // A hexadecimal row " 41 " with its line-ending flag on, index 1 and the marker reads "    ->
    // HEX  ->  41  +  \r  +  Check".
    if (row.checkMarker)
        s += QStringLiteral("  +  Check");
    return s;
}

QString ExCommandText::RunTimeText(qint64 elapsedMs)
{
    // Rounded: a 1 s timer fires a hair early, and cutting the fraction off
    // would show each second one tick late.
    const qint64 totalSeconds = elapsedMs < 0 ? 0 : (elapsedMs + 500) / 1000;
    // The remainder drops whole days: 90,000,000 ms is 25 hours and shows as 01:00:00.
    const qint64 hours = (totalSeconds / 3600) % 24;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    return QStringLiteral("Run time = %1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}

// The number is made a string first because the arg() that fills several markers in one pass takes
// strings only.
QString ExCommandText::LineMessage(int number, const QString &line, const QString &message)
{
    // One pass of arg(): a "%1" in the line stays text.
    return GetResString(QStringLiteral("UartRes"), QStringLiteral("ExCmdLineError"))
        .arg(QString::number(number), line, message);
}
