#pragma once

#include <cstdint>

// 32-bit linear congruential generator. random(n) is the high half of the
// 64-bit product of the new seed and n, so it is uniform over 0 .. n-1.
struct Random {
    uint32_t seed = 0;

    int32_t random(int32_t n)
    {
        seed = seed * 134775813u + 1u;
        return static_cast<int32_t>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(n)) >> 32);
    }
};

// Milliseconds since midnight of the current UTC time: the start-up seed.
uint32_t millisecondsSinceUtcMidnight();
