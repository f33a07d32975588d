#include "game/word_picker.h"

#include <string_view>

namespace {

// The last entry of the list is never drawn.
constexpr int32_t drawnEntries = 300;

constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz";

bool fits(std::string_view s, int32_t limit)
{
    return !s.empty() && static_cast<int64_t>(s.size()) <= limit;
}

bool anyFits(const std::string (&list)[wordCount], int32_t limit)
{
    for (int32_t i = 0; i < drawnEntries; ++i)
        if (fits(list[i], limit))
            return true;
    return false;
}

} // namespace

std::string pickWord(Random &gen, const std::string (&list)[wordCount], int32_t lv, int32_t cool,
                     int32_t *drawn)
{
    const int32_t limit = add32(lv, 4);
    const int32_t secondLimit = add32(lv, 6);
    if (drawn)
        *drawn = -1;

    // With nothing to find the draw loops would never end.
    if (!anyFits(list, limit))
        return {};

    int32_t at = gen.random(drawnEntries);
    std::string_view s = list[at];
    while (!fits(s, limit)) {
        at = gen.random(drawnEntries);
        s = list[at];
    }
    std::string result(s);
    int32_t from = at;

    if (gen.random(100) == 1) {
        s = alphabet;
        result.clear();
        for (int i = 0; i < 4; ++i)
            result += s[static_cast<std::size_t>(gen.random(26))];
        from = -1;
    }

    // A level whose wider limit wraps would find nothing here either.
    if (cool >= 10 && anyFits(list, secondLimit)) {
        while (!fits(s, secondLimit)) {
            at = gen.random(drawnEntries);
            s = list[at];
            from = at;
        }
        result = std::string(s);
    }
    if (drawn)
        *drawn = from;
    return result;
}
