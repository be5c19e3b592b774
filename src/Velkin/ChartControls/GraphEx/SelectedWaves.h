#pragma once

#include "Velkin/ChartControls/WaveInfo.h"

#include <QList>

class QListWidget;

// Removes from `waves` the lines selected in `list` (whose rows mirror `waves`) and
// returns them, last row first so earlier rows keep their places while removing.
QList<WaveInfo> TakeSelectedWaves(const QListWidget *list, QList<WaveInfo> &waves);
