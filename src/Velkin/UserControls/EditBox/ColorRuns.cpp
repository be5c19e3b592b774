/*
 * Keeps text colours as a list of runs sorted by Start, which the binary searches in Find and
 * lowerBound depend on. An edit reads the colours around it first, then shifts the runs behind it,
 * and last adds the runs that restore those colours. With no runs at all the whole text is
 * uncoloured, and edits return at once.
 */
#include "Velkin/UserControls/EditBox/ColorRuns.h"

#include <algorithm>

namespace {
bool sameColor(const ColorRuns::Run &r, const std::optional<QColor> &c)
{
    if (!c)
        return !r.HasColor;
    return r.HasColor && r.Color == c->rgba();
}
} // namespace

qsizetype ColorRuns::Find(qint64 pos) const
{
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), pos,
                               [](qint64 p, const Run &r) { return p < r.Start; });
    // upper_bound gives the first run starting after pos, so the one before it holds pos; before
    // the first run this is -1.
    return qsizetype(it - m_runs.begin()) - 1;
}

std::optional<QRgb> ColorRuns::At(qint64 pos) const
{
    const qsizetype k = Find(pos);
    if (k < 0 || !m_runs[std::size_t(k)].HasColor)
        return std::nullopt;
    return m_runs[std::size_t(k)].Color;
}

void ColorRuns::insertRun(qsizetype at, Run r)
{
    const Run one[1] = {r};
    m_runs.insert(std::size_t(at), one, one + 1);
}

void ColorRuns::Append(qint64 at, std::optional<QColor> color)
{
    if (m_runs.empty()) {
        if (color)
            m_runs.push_back(Run{at, color->rgba(), true});
        return;
    }
    if (sameColor(m_runs.back(), color))
        return;
    if (m_runs.back().Start == at) {
        // The previous text of this colour left no characters.
        m_runs.back() = Run{at, color ? color->rgba() : 0, bool(color)};
        return;
    }
    m_runs.push_back(Run{at, color ? color->rgba() : 0, bool(color)});
}

std::size_t ColorRuns::lowerBound(qint64 pos) const
{
    auto it = std::lower_bound(m_runs.begin(), m_runs.end(), pos,
                               [](const Run &r, qint64 p) { return r.Start < p; });
    return std::size_t(it - m_runs.begin());
}

void ColorRuns::Insert(qint64 at, qint64 count)
{
    if (m_runs.empty() || count <= 0)
        return;
    // Both colours must be read before the starts move, or they would describe other characters.
    const std::optional<QRgb> colourBefore = At(at - 1);
    const std::optional<QRgb> colourAt = At(at);
    // Runs from `at` on move behind the inserted text.
    const std::size_t firstMoved = lowerBound(at);
    for (std::size_t i = firstMoved; i < m_runs.size(); ++i)
        m_runs[i].Start += count;
    if (!colourBefore)
        return; // the inserted text already lies in an uncoloured run
    insertRun(qsizetype(firstMoved), Run{at, 0, false});
    const bool nextAtEnd = firstMoved + 1 < m_runs.size() && m_runs[firstMoved + 1].Start == at + count;
    // Resumes the split colour: 3 characters put at 5 into a run from 0 give starts 0, 5
    // (uncoloured) and 8. A run that began at 5 has already moved to 8 and needs no second entry.
    if (!nextAtEnd)
        insertRun(qsizetype(firstMoved + 1), Run{at + count, colourAt.value_or(0), colourAt.has_value()});
}

void ColorRuns::Remove(qint64 at, qint64 count)
{
    if (m_runs.empty() || count <= 0)
        return;
    const qint64 end = at + count;
    const std::optional<QRgb> colourAfter = At(end);
    const std::size_t first = lowerBound(at);
    // Also takes out a run starting exactly at end; its colour survives in colourAfter and is put
    // back below if it differs from what precedes the gap.
    const std::size_t last = lowerBound(end + 1);
    if (last > first)
        m_runs.erase(first, last);
    for (std::size_t i = first; i < m_runs.size(); ++i)
        m_runs[i].Start -= count;
    if (At(at) != colourAfter)
        insertRun(qsizetype(first), Run{at, colourAfter.value_or(0), colourAfter.has_value()});
}

void ColorRuns::TrimFront(qint64 base)
{
    std::size_t drop = 0;
    // For base 10 and starts 0, 6, 10, 15 this drops two runs and keeps the one at 10. The last
    // run always stays, as it colours the text still to come.
    while (drop + 1 < m_runs.size() && m_runs[drop + 1].Start <= base)
        ++drop;
    if (drop)
        m_runs.pop_front(drop);
}
