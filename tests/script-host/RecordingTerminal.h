/*
 * Keeps script requests in public lists, in call order, so that a test can compare them with
 * literal values; the lists grow until the test clears them.
 */
#pragma once

#include "script-host/ScriptTerminal.h"

#include <QList>
#include <QString>

// Stands in for the terminal page: records what scripts ask of it.
class RecordingTerminal : public ScriptTerminal
{
public:
    struct Write
    {
        QString text;
        QString colour;
        // QString's == takes null and empty as equal, so isNull() is compared too: a write without
        // a colour differs from one with "".
        bool operator==(const Write &o) const
        {
            return text == o.text && colour == o.colour && colour.isNull() == o.colour.isNull();
        }
    };
    struct Send
    {
        QString text;
        bool isHex;
        bool operator==(const Send &o) const { return text == o.text && isHex == o.isHex; }
    };

    void WriteToReciveBox(const QString &text, const QString &colourName) override
    {
        writes.append({text, colourName});
    }
    void JsSendString(const QString &text, bool isHex) override { sends.append({text, isHex}); }
    bool IsHexDisplay() const override { return hexDisplay; }

    QList<Write> writes;
    QList<Send> sends;
    bool hexDisplay = false;
};
