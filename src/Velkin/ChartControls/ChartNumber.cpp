/*
 * Reads a number by one of two routes: a short digit loop with from_chars for plain decimals, and
 * a C-locale conversion for whatever that loop turns down, such as exponents or surrounding
 * spaces. Both results then pass the same range test and the same narrowing to float.
 */
#include "Velkin/ChartControls/ChartNumber.h"

#include <QLocale>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace {

// "-12.5" and the like, which is nearly all that arrives, read without the
// locale's machinery; false leaves anything else to the locale.
bool plainDecimal(QStringView text, double &out)
{
    constexpr qsizetype MaxChars = 40;
    const qsizetype n = text.size();
    if (n == 0 || n > MaxChars)
        return false;
    char buf[MaxChars];
    qsizetype i = 0;
    if (text[0] == QLatin1Char('-'))
        buf[i++] = '-';
    const qsizetype firstDigit = i;
    qsizetype point = -1;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            buf[i] = char(c);
        } else if (c == u'.' && point < 0) {
            point = i;
            buf[i] = '.';
        } else {
            return false;
        }
    }
    // "-", ".5", "-.5" and "5." pass the loop but are left to the locale to judge.
    if (point == firstDigit || point == n - 1 || n == firstDigit)
        return false;
    return std::from_chars(buf, buf + n, out).ec == std::errc();
}

} // namespace

std::optional<double> ParseChartNumber(QStringView text)
{
    static const QLocale c = [] {
        QLocale l = QLocale::c();
        l.setNumberOptions(QLocale::RejectGroupSeparator);
        return l;
    }();
    double d = 0;
    if (!plainDecimal(text, d)) {
        bool ok = false;
        d = c.toDouble(text.trimmed(), &ok);
        if (!ok)
            return std::nullopt;
    }
    // The range is tested before the cast, because converting a double beyond the float range is
    // undefined. "1e39" is read by the locale and stops here.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX))
        return std::nullopt;
    return double(float(d));
}
