#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class Encoding;

// The terminal's send-side text rules, free of widgets.
class UartSendText
{
public:
    // Line-ending index 1: every "\r\n" becomes "\r"; 2: "\n"; otherwise unchanged.
    static QString SetStringLineBreak(const QString &str, int lineBreakIndex);
    // The text that is sent for the send box's text: line breaks detected and
    // converted to the chosen ending, trimmed when hexadecimal. Nothing when hex
    // is on and the text holds an illegal character.
    static std::optional<QString> PrepareText(const QString &boxText, bool hex, int lineBreakIndex);
    // The echo of sent text: "» " (on a new line unless the view is empty or the
    // last character written was a line break) and a line break at the end.
    static QString EchoString(const QString &text, const QString &lastReadChar, bool viewHasText);
    // The send box's text as the other mode shows it (hex on: the encoded bytes
    // as hexadecimal; hex off: the hexadecimal bytes decoded).
    static QString ConvertBox(const QString &boxText, bool toHex, int lineBreakIndex, const Encoding &encoding);
};
