#pragma once

#include <QString>
#include <QStringList>

class Encoding;

// The panel's text rules, free of widgets.
class ExCommandText
{
public:
    // The text a row sends before the line-ending conversion: with the row's
    // line-ending flag on, a hexadecimal row is trimmed and gets " 0D 0A", " 0D"
    // or " 0A" for lineBreakString "\r\n", "\r" or "\n" (nothing for another
    // string), a text row gets "\r\n".
    static QString RowSendText(const QString &text, bool hexSend, bool isCRLF, const QString &lineBreakString);

    // The row text after its hexadecimal flag was switched: on, the text's bytes
    // in encoding as hexadecimal (lone "\r" line breaks first become "\r\n"); off,
    // the hexadecimal bytes decoded ("" when there are none).
    static QString HexToggle(const QString &text, bool toHex, const Encoding &encoding);

    // A line of the run preview: number, the line as read and, for a "SendCmd"
    // line, what the row sends.
    struct RowInfo
    {
        QString text;
        bool hexSend = false;
        bool isCRLF = false;
        bool checkMarker = false;
    };
    static QString PreviewLine(int number, const QString &line);
    static QString PreviewSendRow(const RowInfo &row, int lineBreakIndex);

    // A message about line number (counted from 1) of a command list, naming the
    // line and its text, in the resource texts' words.
    static QString LineMessage(int number, const QString &line, const QString &message);

    // "Run time = HH:MM:SS" of an elapsed time rounded to the nearest second;
    // whole days are not shown.
    static QString RunTimeText(qint64 elapsedMs);
};
