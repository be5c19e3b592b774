#pragma once

#include "Velkin/UserControls/EditBox/GlyphMeasurer.h"

#include <QHash>

// Every code point is 10 units wide unless listed in the table; no font needed.
class FakeMeasurer final : public GlyphMeasurer
{
public:
    explicit FakeMeasurer(QHash<char32_t, float> widths = {}) : m_widths(std::move(widths)) {}

    float Advance(char32_t cp) const override
    {
        if (cp == '\n')
            return 0;
        return m_widths.value(cp, 10.0f);
    }
    float Height() const override { return 18; }
    float Ascent() const override { return 14; }
    QFont Font() const override { return QFont(); }

private:
    QHash<char32_t, float> m_widths;
};
