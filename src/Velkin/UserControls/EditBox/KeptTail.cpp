#include "Velkin/UserControls/EditBox/KeptTail.h"

KeptTail::KeptTail(int maxLines, qint64 maxChars)
{
    // The view trims only past 0.1 % over its bounds: 0.2 % more (and two lines
    // for the one the older text's end joins and the last one) is sure to reach
    // past the join. Lines on screen are never fewer than line feeds.
    if (maxLines > 0)
        m_keepBreaks = qsizetype(maxLines) + maxLines / 500 + 2;
    if (maxChars > 0)
        m_keepChars = qsizetype(maxChars + maxChars / 500 + 2);
}

void KeptTail::Tally::Add(const QString &text)
{
    // Plain counts over the units: the compiler runs them many units a step.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    qsizetype breaks = 0, lows = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        breaks += u[i] == u'\n';
        lows += (u[i] & 0xFC00) == 0xDC00;
    }
    Units += text.size();
    Chars += text.size() - lows;
    Breaks += breaks;
}

bool KeptTail::IsOver(const Tally &waiting) const
{
    // A quarter over before looking again, so that each look is paid for by as
    // much new text as it scans.
    return (m_keepBreaks > 0 && waiting.Breaks > m_keepBreaks + m_keepBreaks / 4)
        || (m_keepChars > 0 && waiting.Chars > m_keepChars + m_keepChars / 4);
}

KeptTail::Cut KeptTail::Find(std::size_t count, const std::function<const QString &(std::size_t)> &texts) const
{
    Cut cut;
    Tally &kept = cut.Kept;
    for (std::size_t i = count; i-- > 0;) {
        const QString &t = texts(i);
        for (qsizetype j = t.size(); j-- > 0;) {
            const QChar c = t[j];
            ++kept.Units;
            if (c.isLowSurrogate())
                continue; // counted with its high half: a cut never splits a pair
            ++kept.Chars;
            kept.Breaks += c == u'\n';
            if ((m_keepBreaks > 0 && kept.Breaks >= m_keepBreaks) || (m_keepChars > 0 && kept.Chars >= m_keepChars)) {
                cut.Text = i;
                cut.Units = j;
                return cut;
            }
        }
    }
    return cut; // nothing can go
}
