#pragma once

#include <array>
#include <cstdint>

// The carry of an incomplete multibyte character between two decoding calls.
// Only the first Length bytes of Buffer are valid.
class BytesBuffer
{
public:
    static constexpr int Capacity = 100;

    std::array<uint8_t, Capacity> Buffer{};
    int32_t Length = 0;

    // Appends one byte; refuses (returns false) once the buffer is full.
    bool Append(uint8_t b)
    {
        if (Length < 0 || Length >= Capacity)
            return false;
        Buffer[size_t(Length++)] = b;
        return true;
    }
    void Clear() { Length = 0; }
};
