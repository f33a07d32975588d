// What the romaji converter costs a key, against what the game already does
// at every key and frame: copying the edit box's text into code page 932.
// The keys are the guide spellings of the shipped Japanese list, typed word
// after word; the guide, worked out at every frame a word in kana is on
// offer, is timed too.
//
//   bench_romaji JAPANESE.txt     prints "figure<TAB>values" lines

#include "app/controls.h"
#include "batch_timing.h"
#include "game/romaji.h"
#include "word_list_check.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Nanoseconds an operation, median and 99th percentile over batches.
void report(const char *name, int perBatch, const std::function<void()> &batch)
{
    const auto [median, high] = nanosecondsEach(perBatch, batch);
    std::printf("%s\t%.1f\t%.1f\n", name, median, high);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s JAPANESE.txt\n", argv[0]);
        return 2;
    }
    QByteArray source;
    if (!readWordSource(argv[1], source).empty()) {
        std::fprintf(stderr, "bench_romaji: cannot read %s\n", argv[1]);
        return 2;
    }
    const WordListCheck list = checkWordList(source);
    std::vector<std::pair<std::string, std::string>> words; // target, keys
    int keys = 0;
    for (const std::string &target : list.encoded) {
        words.emplace_back(target, romaji::spell(target));
        keys += static_cast<int>(words.back().second.size());
    }
    if (words.empty())
        return 2;

    // Every key of every word, each a call as the edit box makes it.
    romaji::Converter converter;
    report("romaji_key", keys, [&] {
        for (const auto &[target, spelled] : words) {
            converter.reset("", target);
            for (const char c : spelled)
                converter.type(std::string_view(&c, 1));
        }
    });

    // The guide of each word half typed.
    std::vector<romaji::Converter> halfTyped(words.size());
    for (size_t i = 0; i < words.size(); ++i) {
        halfTyped[i].reset("", words[i].first);
        for (size_t k = 0; k < words[i].second.size() / 2; ++k)
            halfTyped[i].type(std::string_view(&words[i].second[k], 1));
    }
    size_t sink = 0;
    report("romaji_guide", static_cast<int>(words.size()), [&] {
        for (const romaji::Converter &c : halfTyped)
            sink += c.guide().rest.size();
    });

    // The box's text as the game reads it, holding a word of the list.
    Edit edit(nullptr);
    edit.setText(words[words.size() / 2].first);
    report("edit_copy", 1000, [&] {
        for (int i = 0; i < 1000; ++i)
            sink += edit.text().size();
    });
    std::fprintf(stderr, "(%zu)\n", sink);
    return 0;
}
