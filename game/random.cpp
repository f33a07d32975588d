/*
 * Takes the system clock's time modulo one day, giving 0 to 86399999.
 */
#include "game/random.h"

#include <chrono>

uint32_t millisecondsSinceUtcMidnight()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<uint32_t>(ms % (24LL * 60 * 60 * 1000));
}
