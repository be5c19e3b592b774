#pragma once

#include <QtGlobal>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include <sys/mman.h>

// The characters of the text in fixed-size chunks: appending never moves what is
// stored, and dropping the front frees whole chunks, so neither costs more than
// the characters it touches. Edits in the middle move the characters after them.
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
        return m_ptrs[std::size_t(p >> Shift)][p & Mask];
    }
    char32_t back() const { return (*this)[m_size - 1]; }

    // For layout views: the chunk table and where character 0 lies in it. Valid
    // until the next change.
    const char32_t *const *Chunks() const { return m_ptrs.data(); }
    qint64 Head() const { return m_head; }

    void append(const char32_t *src, qint64 n)
    {
        while (n > 0) {
            qint64 room = 0;
            char32_t *dst = Room(room);
            const qint64 take = std::min(n, room);
            std::memcpy(dst, src, std::size_t(take) * sizeof(char32_t));
            src += take;
            n -= take;
            Grow(take);
        }
    }
    // For characters written in place at the end: the free part of the last
    // chunk (a new chunk when it is full), at least one character. Grow(n) then
    // adds the first n of them to the text.
    char32_t *Room(qint64 &room)
    {
        const qint64 end = m_head + m_size;
        if ((end >> Shift) >= qint64(m_ptrs.size()))
            addChunk();
        const qint64 off = end & Mask;
        room = ChunkSize - off;
        return m_ptrs[std::size_t(end >> Shift)] + off;
    }
    void Grow(qint64 n) { m_size += n; }
    // Copies [from, to) to dst.
    void copy(qint64 from, qint64 to, char32_t *dst) const
    {
        while (from < to) {
            const qint64 p = m_head + from;
            const qint64 take = std::min(to - from, ChunkSize - (p & Mask));
            std::memcpy(dst, m_ptrs[std::size_t(p >> Shift)] + (p & Mask), std::size_t(take) * sizeof(char32_t));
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
        }
    }
    void clear()
    {
        m_owned.clear();
        m_ptrs.clear();
        m_head = 0;
        m_size = 0;
    }
    qint64 capacityBytes() const { return qint64(m_ptrs.size()) * ChunkSize * qint64(sizeof(char32_t)); }

private:
    void addChunk()
    {
        m_owned.push_back(std::make_unique_for_overwrite<char32_t[]>(std::size_t(ChunkSize)));
        m_ptrs.push_back(m_owned.back().get());
        // A text that grows past its largest size so far is given fresh memory:
        // its pages are asked for at once rather than faulted in one at a time as
        // the chunk fills. A text at its bound reuses the chunks it dropped.
        if (m_ptrs.size() > m_peakChunks) {
            m_peakChunks = m_ptrs.size();
            prefault(m_ptrs.back(), ChunkSize * qint64(sizeof(char32_t)));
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

    std::deque<std::unique_ptr<char32_t[]>> m_owned;
    std::vector<char32_t *> m_ptrs;
    qint64 m_head = 0; // offset of character 0 in the first chunk
    qint64 m_size = 0;
    std::size_t m_peakChunks = 0;
};
