// The fewest keys that answer each word of a word source, for the pace
// table (bench/pace_table.sh): a word in kana by its shortest romaji, as the
// game's own converter takes it, any other word by its letters.
//
//   pace_keys WORDS.txt     prints "written<TAB>bytes<TAB>keys" a word, in
//                           the list's order; bytes is what the word picker
//                           measures, the code-page-932 length of the target

#include "app/text.h"
#include "game/romaji.h"
#include "word_list_check.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Every key a spelling of the table can hold; of two spellings as short,
// the one with the commoner keys is found first (neko rather than neco).
constexpr std::string_view keyChoices = "abdefghijkmnoprstuvwyzclqx-'";

// Breadth first, so the first keys that give the target are the fewest. A
// state is what the box shows and the keys pending; keys that leave the
// converter off track are dropped at once, which keeps the search small.
std::string shortestKeys(const std::string &target)
{
    if (!romaji::isKana(target))
        return target;
    struct State {
        romaji::Converter converter;
        std::string keys;
    };
    std::vector<State> level(1);
    level[0].converter.reset("", target);
    std::set<std::string> seen;
    while (!level.empty()) {
        std::vector<State> next;
        for (const State &state : level) {
            for (const char key : keyChoices) {
                State typed{state.converter, state.keys + key};
                typed.converter.type(std::string_view(&key, 1));
                if (!typed.converter.onTrack())
                    continue;
                romaji::Converter answered = typed.converter;
                answered.finish();
                if (answered.text() == target)
                    return typed.keys;
                if (seen.insert(typed.converter.text() + '\t' + typed.converter.pending()).second)
                    next.push_back(std::move(typed));
            }
        }
        level = std::move(next);
    }
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WORDS.txt\n", argv[0]);
        return 2;
    }
    QByteArray source;
    if (const std::string problem = readWordSource(argv[1], source); !problem.empty()) {
        std::fprintf(stderr, "pace_keys: %s: %s\n", argv[1], problem.c_str());
        return 2;
    }
    const WordListCheck list = checkWordList(source);
    if (!list.errors.isEmpty()) {
        std::fprintf(stderr, "pace_keys: %s is refused by the word checks\n", argv[1]);
        return 2;
    }
    for (size_t i = 0; i < list.encoded.size(); ++i) {
        const std::string &target = list.encoded[i];
        const std::string keys = shortestKeys(target);
        if (keys.empty()) {
            std::fprintf(stderr, "pace_keys: no keys give %s\n", toUnicode(target).toStdString().c_str());
            return 1;
        }
        const std::string &written = list.written[i].empty() ? target : list.written[i];
        std::printf("%s\t%zu\t%s\n", toUnicode(written).toStdString().c_str(), target.size(), keys.c_str());
    }
    return 0;
}
