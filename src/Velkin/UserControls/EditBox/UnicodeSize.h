#pragma once

#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"
#include "Velkin/UserControls/EditBox/Size_Char.h"

#include <memory>
#include <mutex>

// The glyph-size cache of one font: one preallocated entry per code point of the
// planes 0, 1, 2 and 14, so a lookup is an array index. Code points of other
// planes have no entry and are dropped from the text. A font change makes a new
// cache (a new generation) rather than resetting this one while it is in use.
class UnicodeSize
{
public:
    explicit UnicodeSize(std::shared_ptr<const GlyphMeasurer> measurer);
    UnicodeSize(const UnicodeSize &) = delete;
    UnicodeSize &operator=(const UnicodeSize &) = delete;

    // Index of the plane's array (0 BMP, 1 SMP, 2 SIP, 3 SSP), or -1.
    static int PlaneSlot(char32_t codePoint)
    {
        switch (codePoint >> 16) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 14: return 3;
        default: return -1;
        }
    }
    static bool HasEntry(char32_t codePoint) { return PlaneSlot(codePoint) >= 0; }

    // The entry of a code point, null for a plane without an array.
    Size_Char *GetSize(char32_t codePoint);
    // The advance of a code point, measured on first use (any thread).
    float Width(char32_t codePoint)
    {
        Size_Char &e = m_entries[entryIndex(codePoint)];
        if (e.Measured.load(std::memory_order_acquire)) [[likely]]
            return e.Width;
        return measure(e, codePoint);
    }
    void SetSize(char32_t codePoint);
    // Forgets every measurement.
    void Reset();

    const GlyphMeasurer &Measurer() const { return *m_measurer; }
    std::shared_ptr<const GlyphMeasurer> MeasurerPtr() const { return m_measurer; }

    static constexpr int EntryCount = 4 * 65536;

private:
    static int entryIndex(char32_t cp) { return PlaneSlot(cp) * 65536 + int(cp & 0xFFFF); }
    float measure(Size_Char &e, char32_t cp);

    std::shared_ptr<const GlyphMeasurer> m_measurer;
    std::unique_ptr<Size_Char[]> m_entries;
    std::mutex m_writeLock;
};
