#pragma once

#include <QtGlobal>

// Counts heap allocations (malloc, calloc and realloc, which operator new and
// Qt's containers go through) per thread. Linking it replaces the program's
// malloc with one that counts.
class AllocationCount
{
public:
    // Starts counting the calling thread's allocations.
    AllocationCount() : m_start(OfThisThread()) {}

    // The calling thread's allocations since the count started.
    quint64 Count() const { return OfThisThread() - m_start; }

    // The calling thread's allocations since it started.
    static quint64 OfThisThread();

private:
    quint64 m_start;
};
