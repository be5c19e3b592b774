#pragma once

#include <atomic>

// The measurement of one code point. Written once (by whichever thread meets the
// code point first) and published through Measured, so readers on other threads
// see a complete entry.
struct Size_Char
{
    float Width = 0;
    float Height = 0;
    std::atomic<bool> Measured{false};

    bool IsEmpty() const { return !Measured.load(std::memory_order_acquire); }
};
