#pragma once

#include <QStringView>
#include <optional>

// Numbers typed or received for the chart, read the same way whatever the user's
// locale ("21.5" is twenty-one and a half): C locale, finite, within the range of a
// single-precision float, then narrowed to float and widened back (so "0.1" gives
// 0.10000000149011612). "NaN", "inf" and "1e39" give nothing; "1e-50" gives 0.
std::optional<double> ParseChartNumber(QStringView text);
