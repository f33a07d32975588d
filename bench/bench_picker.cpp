// Draws of the random generator per pick_word call at each level, on the
// shipped word list: expected from the list (300 over the entries that
// qualify, plus the one-in-a-hundred draw and its four letters), and
// measured by counting the generator's steps.
//
//   bench_picker NAME.DAT [calls]   prints "figure<TAB>values" lines

#include "game/records.h"
#include "game/word_picker.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int qualifying(const std::string (&list)[wordCount], size_t limit)
{
    int n = 0;
    for (int i = 0; i < 300; ++i)
        n += !list[i].empty() && list[i].size() <= limit;
    return n;
}

// Steps from one seed to another; the generator has a full period of 2^32.
long long stepsBetween(uint32_t from, uint32_t to)
{
    Random gen{from};
    long long steps = 0;
    while (gen.seed != to) {
        gen.random(2);
        ++steps;
    }
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s NAME.DAT [calls]\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "bench_picker: cannot read %s\n", argv[1]);
        return 2;
    }
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    static std::string list[wordCount];
    readWordList(bytes, list);
    const int calls = argc > 2 ? std::max(1000, std::atoi(argv[2])) : 20000;

    for (int32_t lv = 1; lv <= 10; ++lv) {
        for (int32_t cool : {0, 10}) {
            const int q = qualifying(list, static_cast<size_t>(lv) + 4);
            const int q6 = qualifying(list, static_cast<size_t>(lv) + 6);
            // The word draws, the draw for random letters, then in one call in a
            // hundred the four letters, or with cool at 10 the longer word.
            const double expected = 300.0 / q + 1 + 0.01 * (4 + (cool >= 10 ? 300.0 / q6 : 0));
            Random gen{static_cast<uint32_t>(lv * 7919 + cool)};
            long long draws = 0;
            for (int i = 0; i < calls; ++i) {
                const uint32_t before = gen.seed;
                pickWord(gen, list, lv, cool);
                draws += stepsBetween(before, gen.seed);
            }
            std::printf("picker\t%d\t%d\t%d\t%.3f\t%.3f\n", lv, cool, q, expected,
                        static_cast<double>(draws) / calls);
        }
    }
    return 0;
}
