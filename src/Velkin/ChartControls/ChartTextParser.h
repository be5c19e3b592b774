#pragma once

#include <QString>
#include <functional>

// The received-text chart format: items "name=value" cut at "," or a line break.
// Spaces are removed everywhere first and "\r" counts as a line break. Items that
// are empty, have no "=" or whose value is no number are skipped.
class ChartTextParser
{
public:
    struct Result
    {
        // The unfinished item waiting for its separator ("" when it grew too long).
        QString Rest;
        // At least one value parsed (whether or not a line took it).
        bool AnyValue = false;
    };

    // A rest longer than this cannot be an item any more and is dropped.
    static constexpr int MaxRest = 512;

    // Calls addPoint(name, value) for each item in order.
    static Result Parse(QString text, const std::function<void(const QString &, double)> &addPoint);

private:
    ChartTextParser() = default;
};
