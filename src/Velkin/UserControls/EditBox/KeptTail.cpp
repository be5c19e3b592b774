#include "Velkin/UserControls/EditBox/KeptTail.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    // Every received character passes here: eight units a step where the
    // machine can.
    const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    qsizetype breaks = 0, lows = 0, i = 0;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi16(short(u'\n'));
    const __m128i halfMask = _mm_set1_epi16(short(0xFC00));
    const __m128i lowHalf = _mm_set1_epi16(short(0xDC00));
    auto sum = [](__m128i v) {
        // Eight 16-bit counts, each at most 32767 * 1.
        alignas(16) quint16 lanes[8];
        _mm_store_si128(reinterpret_cast<__m128i *>(lanes), v);
        qsizetype total = 0;
        for (quint16 lane : lanes)
            total += lane;
        return total;
    };
    while (i + 8 <= n) {
        // A matching lane compares as -1: subtracting counts it.
        __m128i b = _mm_setzero_si128(), l = _mm_setzero_si128();
        for (int step = 0; step < 32767 && i + 8 <= n; ++step, i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(u + i));
            b = _mm_sub_epi16(b, _mm_cmpeq_epi16(v, lineFeed));
            l = _mm_sub_epi16(l, _mm_cmpeq_epi16(_mm_and_si128(v, halfMask), lowHalf));
        }
        breaks += sum(b);
        lows += sum(l);
    }
#endif
    for (; i < n; ++i) {
        breaks += u[i] == u'\n';
        lows += (u[i] & 0xFC00) == 0xDC00;
    }
    Units += n;
    Chars += n - lows;
    Breaks += breaks;
}

bool KeptTail::IsOver(const Tally &waiting) const
{
    // A sixteenth over before looking again: a look costs the number of texts
    // and one text's length.
    return (m_keepBreaks > 0 && waiting.Breaks > m_keepBreaks + m_keepBreaks / 16)
        || (m_keepChars > 0 && waiting.Chars > m_keepChars + m_keepChars / 16);
}

KeptTail::Tally &KeptTail::Tally::operator+=(const Tally &o)
{
    Units += o.Units;
    Chars += o.Chars;
    Breaks += o.Breaks;
    return *this;
}

KeptTail::Tally &KeptTail::Tally::operator-=(const Tally &o)
{
    Units -= o.Units;
    Chars -= o.Chars;
    Breaks -= o.Breaks;
    return *this;
}

KeptTail::Cut KeptTail::Find(std::size_t count, const std::function<const QString &(std::size_t)> &texts,
                             const std::function<const Tally &(std::size_t)> &tallies) const
{
    Cut cut;
    Tally &kept = cut.Kept;
    for (std::size_t i = count; i-- > 0;) {
        Tally whole = kept;
        whole += tallies(i);
        if (!isEnough(whole)) {
            kept = whole;
            continue;
        }
        const Tally before = kept;
        const QString &t = texts(i);
        for (qsizetype j = t.size(); j-- > 0;) {
            const QChar c = t[j];
            ++kept.Units;
            if (c.isLowSurrogate())
                continue; // counted with its high half: a cut never splits a pair
            ++kept.Chars;
            kept.Breaks += c == u'\n';
            if (isEnough(kept)) {
                cut.Text = i;
                cut.Units = j;
                cut.FirstKept = kept;
                cut.FirstKept -= before;
                return cut;
            }
        }
        kept = whole; // not reached: the tally counts what the scan counts
    }
    return cut; // nothing can go
}
