/*
 * Turns the send box's text into what is sent, what is echoed and what the box shows in the other
 * mode, keeping no state between calls. PrepareText and ConvertBox pass text through DetectionCRLF
 * before SetStringLineBreak, which rewrites only "\r\n" pairs.
 */
#include "View/UartSendText.h"

#include "Velkin/foundation/Encoding.h"
#include "Velkin/foundation/TypeExtension.h"

QString UartSendText::SetStringLineBreak(const QString &str, int lineBreakIndex)
{
    QString s = str;
    if (lineBreakIndex == 1)
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    else if (lineBreakIndex == 2)
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

std::optional<QString> UartSendText::PrepareText(const QString &boxText, bool hex, int lineBreakIndex)
{
    // Checked on the raw box text, so an illegal character yields no text at all rather than a
    // partly converted one.
    if (hex && !TypeExtension::IsLegalHex(boxText))
        return std::nullopt;
    QString text = SetStringLineBreak(TypeExtension::DetectionCRLF(boxText), lineBreakIndex);
    if (hex)
        text = text.trimmed();
    return text;
}

QString UartSendText::EchoString(const QString &text, const QString &lastReadChar, bool viewHasText)
{
    // After a view ending in "K", the text "AT" echoes as "\r\n» AT\r\n"; in an empty view it is
    // "» AT\r\n".
    const bool atLineStart = lastReadChar == QLatin1String("\n") || lastReadChar == QLatin1String("\r")
                             || !viewHasText;
    QString s = (atLineStart ? QStringLiteral("» ") : QStringLiteral("\r\n» ")) + text;
    if (!s.endsWith(QLatin1Char('\r')) && !s.endsWith(QLatin1Char('\n')))
        s += QStringLiteral("\r\n");
    return s;
}

QString UartSendText::ConvertBox(const QString &boxText, bool toHex, int lineBreakIndex, const Encoding &encoding)
{
    if (toHex) {
        const QString text = SetStringLineBreak(TypeExtension::DetectionCRLF(boxText), lineBreakIndex);
        return TypeExtension::ToHexString(text, encoding);
    }
    return TypeExtension::HexStringToString(boxText, encoding);
}
