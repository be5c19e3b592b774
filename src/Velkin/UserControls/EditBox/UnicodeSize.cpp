#include "Velkin/UserControls/EditBox/UnicodeSize.h"

UnicodeSize::UnicodeSize(std::shared_ptr<const GlyphMeasurer> measurer)
    : m_measurer(std::move(measurer)), m_entries(new Size_Char[EntryCount])
{
}

Size_Char *UnicodeSize::GetSize(char32_t cp)
{
    if (!HasEntry(cp))
        return nullptr;
    return &m_entries[entryIndex(cp)];
}

float UnicodeSize::measure(Size_Char &e, char32_t cp)
{
    // Measure outside the lock; two threads measuring the same code point get the
    // same answer, and only the first one stores it.
    const float w = IsInvisibleCodePoint(cp) ? 0.0f : m_measurer->Advance(cp);
    std::lock_guard lock(m_writeLock);
    if (!e.Measured.load(std::memory_order_relaxed)) {
        e.Width = w;
        e.Height = m_measurer->Height();
        e.Measured.store(true, std::memory_order_release);
    }
    return e.Width;
}

void UnicodeSize::SetSize(char32_t cp)
{
    if (HasEntry(cp))
        Width(cp);
}

void UnicodeSize::Reset()
{
    std::lock_guard lock(m_writeLock);
    for (int i = 0; i < EntryCount; ++i)
        m_entries[i].Measured.store(false, std::memory_order_release);
}
