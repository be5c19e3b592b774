#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Lines of a command list: "SendCmd,<row>", "Delay,<seconds>", "BaudRate,<rate>".
// Blanks (U+0020) anywhere are ignored and an empty line is allowed. Pure rules,
// shared by the list editor's check and the runner.
class CmdListLine
{
public:
    static constexpr int MaxRow = 600;

    // The 17 rates a "BaudRate" line may name, in the order the editor offers them.
    static const QStringList &ListBaudRate();

    // The line without blanks.
    static QString Compact(const QString &line);

    // A line split at its first ",", blanks removed. Nothing for a line without ",".
    struct Parts
    {
        QString command;
        QString argument;
    };
    static std::optional<Parts> Split(const QString &compactLine);

    // The editor's check of one line: Ok, Malformed, or out of range with the
    // message key to show.
    enum class Verdict { Ok, Malformed, OutOfRange };
    struct Check
    {
        Verdict verdict = Verdict::Ok;
        QString messageKey; // set for OutOfRange
        int line = -1;      // CheckLines: the index of the deciding line
    };
    static Check CheckLine(const QString &line);
    // The first line that is not Ok decides; Ok when every line is.
    static Check CheckLines(const QStringList &lines);

    // The runner's reading of one line.
    enum class Kind { Empty, SendCmd, Delay, BaudRate, Unknown, Bad };
    struct Command
    {
        Kind kind = Kind::Empty;
        int row = 0;     // SendCmd: 1..600
        int delayMs = 0; // Delay: seconds x 1000, truncated
        QString rate;    // BaudRate: as written
    };
    static Command ReadCommand(const QString &line);

    // A text file's lines as a line reader gives them: split at "\r\n", "\r" or
    // "\n", no empty last line for a final break, a leading byte-order mark dropped.
    static QStringList SplitLines(const QString &text);
};
