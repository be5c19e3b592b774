#pragma once

#include "Velkin/ChartControls/LineInfoToJson.h"

// The line list control keeps its lines in the chart's own line file, with the
// chart's reader and writer.
using LineJsonConfig = LineInfoToJson;
