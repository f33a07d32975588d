// The word-list reader on any bytes: entry n is line n + 1 exactly, never
// more than the list holds, and no word carries a byte that ends a line or
// the input.

#include "fuzz/reading_model.h"
#include "game/records.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    static std::string list[wordCount];
    for (std::string &entry : list)
        entry = "(left from the last input)";
    readWordList(bytes, list);

    const std::vector<std::string> lines = model::lines(bytes);
    size_t total = 0;
    for (size_t i = 0; i < wordCount; ++i) {
        const std::string &want = i < lines.size() ? lines[i] : std::string();
        if (list[i] != want || list[i].find_first_of("\r\x1A") != std::string::npos) {
            std::fprintf(stderr, "entry %zu: %zu bytes read, %zu in line %zu\n", i, list[i].size(), want.size(), i + 1);
            std::abort();
        }
        total += list[i].size();
    }
    if (total > size) {
        std::fprintf(stderr, "%zu bytes of words from %zu bytes\n", total, size);
        std::abort();
    }
    return 0;
}
