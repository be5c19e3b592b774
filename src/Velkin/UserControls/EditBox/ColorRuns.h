#pragma once

#include "Velkin/UserControls/EditBox/OffsetVector.h"

#include <QColor>
#include <optional>

// Foreground colours of the text as runs: run k colours the characters from its
// Start up to the next run's Start. Texts arrive with one colour each, so this
// costs a few bytes per append instead of per character. Positions are absolute
// (they do not change when the front of the text is trimmed).
class ColorRuns
{
public:
    struct Run
    {
        qint64 Start = 0;
        QRgb Color = 0;
        bool HasColor = false;
    };

    // Text of one colour appended at position `at` (the end of the text).
    void Append(qint64 at, std::optional<QColor> color);
    // Uncoloured text of `count` characters inserted at `at`.
    void Insert(qint64 at, qint64 count);
    // Characters [at, at + count) removed.
    void Remove(qint64 at, qint64 count);
    // Forgets the runs that end at or before position base.
    void TrimFront(qint64 base);
    void Clear() { m_runs.clear(); }

    std::optional<QRgb> At(qint64 pos) const;
    // Index of the run holding pos, or -1 when pos lies before the first run.
    qsizetype Find(qint64 pos) const;
    qsizetype Count() const { return qsizetype(m_runs.size()); }
    const Run &RunAt(qsizetype k) const { return m_runs[std::size_t(k)]; }

private:
    void insertRun(qsizetype at, Run r);
    std::size_t lowerBound(qint64 pos) const;
    OffsetVector<Run> m_runs;
};
