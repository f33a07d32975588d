#include "play/word_picker.h"

#include <string_view>

namespace {

// The last entry of the list is never drawn.
constexpr int32_t drawnEntries = 300;

constexpr std::string_view alphabet = "abcdefghijklmnopqrstuvwxyz";

// Limits are taken in 64 bits so that no level makes them wrap.
bool fits(std::string_view s, int64_t limit)
{
    return !s.empty() && static_cast<int64_t>(s.size()) <= limit;
}

} // namespace

std::string pickWord(Random &gen, const std::string (&list)[wordCount], int32_t lv, int32_t cool)
{
    const int64_t limit = int64_t{lv} + 4;
    const int64_t secondLimit = int64_t{lv} + 6;

    // With nothing to find the draw loop would never end.
    bool found = false;
    for (int32_t i = 0; i < drawnEntries && !found; ++i)
        found = fits(list[i], limit);
    if (!found)
        return {};

    std::string_view s = list[gen.random(drawnEntries)];
    while (!fits(s, limit))
        s = list[gen.random(drawnEntries)];
    std::string result(s);

    if (gen.random(100) == 1) {
        s = alphabet;
        result.clear();
        for (int i = 0; i < 4; ++i)
            result += s[static_cast<std::size_t>(gen.random(26))];
    }

    if (cool >= 10) {
        // The entry found above also fits this wider limit, so this ends too.
        while (!fits(s, secondLimit))
            s = list[gen.random(drawnEntries)];
        result = std::string(s);
    }
    return result;
}
