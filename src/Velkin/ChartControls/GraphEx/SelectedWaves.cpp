/*
 * Moves the waves at a list widget's selected rows out of the caller's list, matching by row
 * number alone.
 */
#include "Velkin/ChartControls/GraphEx/SelectedWaves.h"

#include <QListWidget>
#include <algorithm>

QList<WaveInfo> TakeSelectedWaves(const QListWidget *list, QList<WaveInfo> &waves)
{
    QList<int> rows;
    for (const QListWidgetItem *item : list->selectedItems())
        rows << list->row(item);
    // With rows 1 and 3, taking 1 first would shift 3 to 2.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    QList<WaveInfo> taken;
    for (int r : rows) {
        if (r < 0 || r >= waves.size())
            continue;
        taken << waves.takeAt(r);
    }
    return taken;
}
