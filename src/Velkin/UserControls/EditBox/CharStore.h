#pragma once

#include <QtGlobal>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <sys/mman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The characters of the text in fixed-size chunks: appending never moves what is
// stored, and dropping the front frees whole chunks, so neither costs more than
// the characters it touches. Edits in the middle move the characters after them.
//
// A chunk holds a character in one byte while all of its characters are below
// U+0100 (a hexadecimal display, ASCII logs) and in four once one is not: a
// received stream then takes a quarter of the memory, and the layout a quarter
// of the reads.
class CharStore
{
public:
    static constexpr int Shift = 14; // 16 Ki characters per chunk
    static constexpr qint64 ChunkSize = qint64(1) << Shift;
    static constexpr qint64 Mask = ChunkSize - 1;

    qint64 size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    char32_t operator[](qint64 i) const
    {
        const qint64 p = m_head + i;
        const std::size_t c = std::size_t(p >> Shift);
        if (m_wide[c])
            return m_ptrs[c][p & Mask];
        return reinterpret_cast<const quint8 *>(m_ptrs[c])[p & Mask];
    }
    char32_t back() const { return (*this)[m_size - 1]; }

    // For layout views: the chunk table, which chunks hold four bytes a character
    // (the others hold one: their pointer is to bytes), and where character 0
    // lies in them. Valid until the next change.
    const char32_t *const *Chunks() const { return m_ptrs.data(); }
    const quint8 *Wide() const { return m_wide.data(); }
    qint64 Head() const { return m_head; }
    qint64 ChunkBytes(std::size_t c) const { return m_wide[c] ? ChunkSize * qint64(sizeof(char32_t)) : ChunkSize; }

    void append(const char32_t *src, qint64 n)
    {
        while (n > 0) {
            const qint64 end = m_head + m_size;
            const std::size_t c = std::size_t(end >> Shift);
            if (c >= m_ptrs.size())
                addChunk();
            const qint64 off = end & Mask;
            const qint64 take = std::min(n, ChunkSize - off);
            qint64 done = 0;
            if (!m_wide[c]) {
                done = packNarrow(src, take, reinterpret_cast<quint8 *>(m_ptrs[c]) + off);
                if (done < take)
                    widen(c, off + done);
            }
            if (done < take)
                std::memcpy(m_ptrs[c] + off + done, src + done, std::size_t(take - done) * sizeof(char32_t));
            m_size += take;
            src += take;
            n -= take;
        }
    }
    // Copies [from, to) to dst.
    void copy(qint64 from, qint64 to, char32_t *dst) const
    {
        while (from < to) {
            const qint64 p = m_head + from;
            const std::size_t c = std::size_t(p >> Shift);
            const qint64 take = std::min(to - from, ChunkSize - (p & Mask));
            if (m_wide[c])
                std::memcpy(dst, m_ptrs[c] + (p & Mask), std::size_t(take) * sizeof(char32_t));
            else
                Widen(reinterpret_cast<const quint8 *>(m_ptrs[c]) + (p & Mask), take, dst);
            dst += take;
            from += take;
        }
    }
    std::vector<char32_t> slice(qint64 from, qint64 to) const
    {
        std::vector<char32_t> v(std::size_t(std::max<qint64>(0, to - from)));
        copy(from, to, v.data());
        return v;
    }
    void pop_front(qint64 n)
    {
        n = std::min(n, m_size);
        m_head += n;
        m_size -= n;
        while (m_head >= ChunkSize) {
            m_owned.pop_front();
            m_ptrs.erase(m_ptrs.begin());
            m_wide.erase(m_wide.begin());
            m_head -= ChunkSize;
        }
        if (m_size == 0)
            clear();
    }
    void insert(qint64 at, const char32_t *src, qint64 n)
    {
        std::vector<char32_t> tail = slice(at, m_size);
        truncate(at);
        append(src, n);
        append(tail.data(), qint64(tail.size()));
    }
    void erase(qint64 from, qint64 to)
    {
        std::vector<char32_t> tail = slice(to, m_size);
        truncate(from);
        append(tail.data(), qint64(tail.size()));
    }
    void truncate(qint64 n)
    {
        m_size = std::min(n, m_size);
        const std::size_t keep = std::size_t((m_head + m_size + ChunkSize - 1) >> Shift);
        while (m_ptrs.size() > std::max<std::size_t>(keep, 1)) {
            m_owned.pop_back();
            m_ptrs.pop_back();
            m_wide.pop_back();
        }
    }
    void clear()
    {
        m_owned.clear();
        m_ptrs.clear();
        m_wide.clear();
        m_head = 0;
        m_size = 0;
    }
    qint64 capacityBytes() const
    {
        const auto wide = qint64(std::count(m_wide.begin(), m_wide.end(), quint8(1)));
        return qint64(m_ptrs.size()) * ChunkSize + wide * ChunkSize * qint64(sizeof(char32_t) - 1);
    }

    // n one-byte characters as code points.
    static void Widen(const quint8 *src, qint64 n, char32_t *dst)
    {
        qint64 i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i lo = _mm_unpacklo_epi8(v, zero);
            const __m128i hi = _mm_unpackhi_epi8(v, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_unpacklo_epi16(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 4), _mm_unpackhi_epi16(lo, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), _mm_unpacklo_epi16(hi, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 12), _mm_unpackhi_epi16(hi, zero));
        }
#endif
        for (; i < n; ++i)
            dst[i] = src[i];
    }

private:
    // Each chunk is owned as one byte or four bytes a character.
    struct Owned
    {
        std::unique_ptr<quint8[]> narrow;
        std::unique_ptr<char32_t[]> wide;
    };

    // Writes the leading characters of src[0, n) that are below U+0100 to dst,
    // one byte each, and returns how many.
    static qint64 packNarrow(const char32_t *src, qint64 n, quint8 *dst)
    {
        qint64 i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i + 12));
            const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(any, 8), zero)) != 0xFFFF)
                break;
            // All below 256: the saturating packs keep every value as it is.
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i),
                             _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
        }
#endif
        for (; i < n && src[i] < 0x100; ++i)
            dst[i] = quint8(src[i]);
        return i;
    }

    void addChunk()
    {
        Owned o;
        o.narrow = std::make_unique_for_overwrite<quint8[]>(std::size_t(ChunkSize));
        m_ptrs.push_back(reinterpret_cast<char32_t *>(o.narrow.get()));
        m_wide.push_back(0);
        m_owned.push_back(std::move(o));
        grew(m_ptrs.back(), ChunkSize);
    }
    // Chunk c takes four bytes a character from now on; its first `used` are kept.
    void widen(std::size_t c, qint64 used)
    {
        auto wide = std::make_unique_for_overwrite<char32_t[]>(std::size_t(ChunkSize));
        Widen(reinterpret_cast<const quint8 *>(m_ptrs[c]), used, wide.get());
        m_ptrs[c] = wide.get();
        m_wide[c] = 1;
        m_owned[c].narrow.reset();
        m_owned[c].wide = std::move(wide);
        grew(m_ptrs[c], ChunkSize * qint64(sizeof(char32_t)));
    }
    // A text that grows past its largest size so far is given fresh memory: its
    // pages are asked for at once rather than faulted in one at a time as the
    // chunk fills. A text at its bound reuses the chunks it dropped.
    void grew(void *p, qint64 bytes)
    {
        const qint64 held = capacityBytes();
        if (held > m_peakBytes) {
            m_peakBytes = held;
            prefault(p, bytes);
        }
    }
    static void prefault(void *p, qint64 bytes)
    {
#if defined(MADV_POPULATE_WRITE)
        constexpr std::uintptr_t Page = 4096;
        const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + Page - 1) & ~(Page - 1);
        const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + std::uintptr_t(bytes)) & ~(Page - 1);
        if (to > from)
            madvise(reinterpret_cast<void *>(from), to - from, MADV_POPULATE_WRITE); // older kernels: EINVAL, no harm
#else
        Q_UNUSED(p);
        Q_UNUSED(bytes);
#endif
    }

    std::deque<Owned> m_owned;
    std::vector<char32_t *> m_ptrs; // a one-byte chunk's bytes, cast
    std::vector<quint8> m_wide;     // 1: chunk holds char32_t
    qint64 m_head = 0;              // offset of character 0 in the first chunk
    qint64 m_size = 0;
    qint64 m_peakBytes = 0; // the most the chunks have held
};
