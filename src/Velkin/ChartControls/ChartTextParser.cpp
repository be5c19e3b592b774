#include "Velkin/ChartControls/ChartTextParser.h"

#include "Velkin/ChartControls/ChartNumber.h"

ChartTextParser::Result ChartTextParser::Parse(QString text,
                                               const std::function<void(const QString &, double)> &addPoint)
{
    Result result;
    if (text.isEmpty())
        return result;
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1String("\n\n"), QLatin1String("\n"));

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype cut = -1;
        for (qsizetype i = pos; i < size; ++i) {
            const QChar ch = text[i];
            if (ch == QLatin1Char(',') || ch == QLatin1Char('\n')) {
                cut = i;
                break;
            }
        }
        if (cut < 0)
            break;
        const QStringView item = QStringView(text).mid(pos, cut - pos);
        pos = cut + 1;
        if (item.isEmpty())
            continue;
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const std::optional<double> value = ParseChartNumber(item.mid(eq + 1));
        if (!value)
            continue;
        addPoint(item.left(eq).toString(), *value);
        result.AnyValue = true;
    }
    if (size - pos <= MaxRest)
        result.Rest = text.mid(pos);
    return result;
}
