#pragma once

#include <QString>

#include "Velkin/foundation/TextBoxAccess.h"

// Input filters run from a text box's text-changed handler: digits only, file
// names, hexadecimal text, and the blank after every typed pair of hexadecimal
// digits. When the text breaks a filter's rule, the characters just before the
// caret are removed, one by one, until the text passes or the caret reaches the
// start; the result is written back once, so the handler runs again only one
// time, on a text that needs nothing more. The filters show no message: the
// caller does. UI thread only.
class TextBoxEx
{
public:
    struct CheckHexRes
    {
        bool isChanged = false; // characters were removed
        QString str;            // the text after the filter
        int index = 0;          // the caret after the filter; the given caret - 1 when unchanged
    };

    // True when the text is empty or all digits (a final line feed allowed).
    static bool CheckNumber(TextBoxAccess &box);
    // True (reversed sense) when the text held a character that no file name may
    // hold: \ / : * ? " < > |.
    static bool CheckIllegalCharacters(TextBoxAccess &box);
    // 0 when nothing was removed, otherwise the new caret position.
    static int CheckHexString(TextBoxAccess &box);
    // The same on a plain string with a caret index; the caller writes str back
    // and sets the caret to index when isChanged is set.
    static CheckHexRes CheckHexString(const QString &str, int index);
    // With the caret at the end: a blank goes in before the last character when
    // none of the last three characters is a blank or a line break.
    static void AppendSpaces(TextBoxAccess &box);

    // The same on the two box kinds the pages use.
    static bool CheckNumber(QLineEdit *box);
    static bool CheckIllegalCharacters(QLineEdit *box);
    static int CheckHexString(QLineEdit *box);
    static void AppendSpaces(QLineEdit *box);
    static bool CheckNumber(QPlainTextEdit *box);
    static bool CheckIllegalCharacters(QPlainTextEdit *box);
    static int CheckHexString(QPlainTextEdit *box);
    static void AppendSpaces(QPlainTextEdit *box);
};
