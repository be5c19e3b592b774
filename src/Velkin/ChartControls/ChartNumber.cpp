#include "Velkin/ChartControls/ChartNumber.h"

#include <QLocale>
#include <cfloat>
#include <cmath>

std::optional<double> ParseChartNumber(QStringView text)
{
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    bool ok = false;
    const double d = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return std::nullopt;
    return double(float(d));
}
