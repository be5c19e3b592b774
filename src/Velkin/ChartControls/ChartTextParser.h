#pragma once

#include <QString>
#include <QStringView>
#include <functional>

// The received-text chart format: items "name=value" cut at "," or a line break.
// Spaces are removed everywhere first and "\r" counts as a line break. Items that
// are empty, have no "=" or whose value is no number are skipped.
class ChartTextParser
{
public:
    // The name views the text being parsed: copy it to keep it.
    using AddPoint = std::function<void(QStringView name, double value)>;

    struct Result
    {
        // The unfinished item waiting for its separator ("" when it grew too long).
        QString Rest;
        // At least one value parsed (whether or not a line took it).
        bool AnyValue = false;
    };

    struct Step
    {
        // Where the next step starts: just past the last separator parsed.
        qsizetype Next = 0;
        bool AnyValue = false;
        // No separator follows Next: what is left is the rest.
        bool Done = false;
    };

    // A rest longer than this cannot be an item any more and is dropped.
    static constexpr int MaxRest = 512;

    // Calls addPoint(name, value) for each item in order.
    static Result Parse(QStringView text, const AddPoint &addPoint);

    // Parses the items from `from` on, stopping at the first separator at least
    // `budget` characters further, so that a long text can be taken in pieces.
    static Step ParseStep(QStringView text, qsizetype from, qsizetype budget, const AddPoint &addPoint);
    // The unfinished item at the end of text once the steps reached `from`.
    static QString RestOf(QStringView text, qsizetype from);

private:
    ChartTextParser() = default;
};
