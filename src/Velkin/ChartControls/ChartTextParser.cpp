/*
 * Walks the text once, cutting an item at each separator and handing its name and value to the
 * callback at once. Parse does this in a single step without a budget; a caller of ParseStep
 * repeats it from Next until Done is set, then asks RestOf for the tail to put before the next
 * text.
 */
#include "Velkin/ChartControls/ChartTextParser.h"

#include <limits>

#include "Velkin/ChartControls/ChartNumber.h"

namespace {

bool isSeparator(QChar ch)
{
    return ch == QLatin1Char(',') || ch == QLatin1Char('\n') || ch == QLatin1Char('\r');
}

// Returns whether the item held a number.
bool parseItem(QStringView item, const ChartTextParser::AddPoint &addPoint)
{
    QString joined;
    if (item.contains(QLatin1Char(' '))) {
        joined = item.toString();
        joined.remove(QLatin1Char(' '));
        // The view now points into joined, so the name passed to addPoint is valid only during
        // that call.
        item = joined;
    }
    if (item.isEmpty())
        return false;
    // The first "=" splits the item: "a=b=1" has the value text "b=1" and is skipped.
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const std::optional<double> value = ParseChartNumber(item.mid(eq + 1));
    if (!value)
        return false;
    addPoint(item.left(eq), *value);
    return true;
}

} // namespace

ChartTextParser::Step ChartTextParser::ParseStep(QStringView text, qsizetype from, qsizetype budget,
                                                 const AddPoint &addPoint)
{
    Step step;
    step.Next = from;
    const QChar *data = text.data();
    const qsizetype size = text.size();
    qsizetype start = from;
    for (qsizetype i = from; i < size; ++i) {
        if (!isSeparator(data[i]))
            continue;
        if (parseItem(text.mid(start, i - start), addPoint))
            step.AnyValue = true;
        start = i + 1;
        step.Next = start;
        // The budget is tested just after a separator, so an item is not split. "a=1,b=2,c" with
        // budget 3 stops at 4, then at 8; the third step finds no separator and sets Done, leaving
        // "c".
        if (step.Next - from >= budget)
            return step;
    }
    step.Done = true;
    return step;
}

QString ChartTextParser::RestOf(QStringView text, qsizetype from)
{
    QString rest = text.mid(from).toString();
    rest.remove(QLatin1Char(' '));
    // The length is measured after the spaces are gone, so padding does not count towards MaxRest.
    return rest.size() <= MaxRest ? rest : QString();
}

ChartTextParser::Result ChartTextParser::Parse(QStringView text, const AddPoint &addPoint)
{
    const Step s = ParseStep(text, 0, std::numeric_limits<qsizetype>::max(), addPoint);
    return {RestOf(text, s.Next), s.AnyValue};
}
