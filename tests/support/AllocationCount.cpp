#include "AllocationCount.h"

#include <cstddef>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *ptr, size_t size);
}

namespace {

// A plain thread-local: no constructor runs, so it works from the first malloc on.
thread_local quint64 t_allocations = 0;

} // namespace

extern "C" void *malloc(size_t size)
{
    ++t_allocations;
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    ++t_allocations;
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *ptr, size_t size)
{
    ++t_allocations;
    return __libc_realloc(ptr, size);
}

quint64 AllocationCount::OfThisThread()
{
    return t_allocations;
}
