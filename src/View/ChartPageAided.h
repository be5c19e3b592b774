#pragma once

#include <atomic>

// Whether the further chart window is open: one at a time. Set by the chart page
// that opens it, cleared when that window closes. The application object offers it
// as App::isOpenAidedChart.
struct ChartPageAided
{
    static inline std::atomic<bool> isOpenAidedChart{false};
};
