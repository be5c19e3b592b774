/*
 * Stores elements in one std::vector and counts the dropped ones at its front in m_head. Indices,
 * iterators and data() start after that gap, so callers never see it. Appending and reading the
 * back need no offset, while resizing, reserving and erasing add it first.
 */
#pragma once

#include <cstddef>
#include <vector>

// A vector that drops elements from its front in time proportional to what is
// dropped: the front is skipped by an offset and compacted only once the skipped
// part outweighs the rest.
template<typename T>
class OffsetVector
{
public:
    std::size_t size() const { return m_v.size() - m_head; }
    bool empty() const { return size() == 0; }
    T &operator[](std::size_t i) { return m_v[m_head + i]; }
    const T &operator[](std::size_t i) const { return m_v[m_head + i]; }
    T &back() { return m_v.back(); }
    const T &back() const { return m_v.back(); }
    T &front() { return m_v[m_head]; }
    const T &front() const { return m_v[m_head]; }
    const T *data() const { return m_v.data() + m_head; }
    T *data() { return m_v.data() + m_head; }
    auto begin() { return m_v.begin() + std::ptrdiff_t(m_head); }
    auto end() { return m_v.end(); }
    auto begin() const { return m_v.begin() + std::ptrdiff_t(m_head); }
    auto end() const { return m_v.end(); }

    void push_back(const T &v) { m_v.push_back(v); }
    template<typename It>
    void append(It first, It last) { m_v.insert(m_v.end(), first, last); }
    template<typename It>
    void insert(std::size_t at, It first, It last)
    {
        m_v.insert(m_v.begin() + std::ptrdiff_t(m_head + at), first, last);
    }
    void erase(std::size_t from, std::size_t to)
    {
        m_v.erase(m_v.begin() + std::ptrdiff_t(m_head + from), m_v.begin() + std::ptrdiff_t(m_head + to));
    }
    // n counts live elements only, so with m_head at 500, resize(10) keeps 510 slots in m_v.
    void resize(std::size_t n) { m_v.resize(m_head + n); }
    void reserve(std::size_t n) { m_v.reserve(m_head + n); }
    void clear()
    {
        m_v.clear();
        m_head = 0;
    }
    void pop_front(std::size_t n)
    {
        // Dropped elements stay constructed in m_v until a clear or a compaction. With 3000
        // elements, dropping 1000 only moves the head; dropping 600 more makes it 1600, at least
        // 1024 and over half, so the 1400 left move to the front.
        m_head += n;
        if (m_head >= m_v.size()) {
            clear();
        } else if (m_head >= 1024 && m_head * 2 >= m_v.size()) {
            m_v.erase(m_v.begin(), m_v.begin() + std::ptrdiff_t(m_head));
            m_head = 0;
        }
    }
    std::size_t capacityBytes() const { return m_v.capacity() * sizeof(T); }

private:
    std::vector<T> m_v;
    std::size_t m_head = 0;
};
