// The history reader on any bytes: it never fails, it counts every line it
// does not take, and every game it takes is written back by the game's own
// line writer as a line that reads as the same game.

#include "game/history.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "history rule broken: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const History history = readHistory(bytes);

    size_t lines = 0;
    for (const char c : bytes)
        lines += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n')
        ++lines; // the cut last line
    if (history.games.size() + static_cast<size_t>(history.skipped) > lines)
        broken("more games and skipped lines than lines");

    for (const PlayedGame &game : history.games) {
        const std::string line = historyLine(game);
        if (line.empty() || line.back() != '\n' || line.find('\n') != line.size() - 1)
            broken("a written line is not one line");
        PlayedGame back;
        if (!readHistoryLine(std::string_view(line).substr(0, line.size() - 1), back))
            broken("a game read does not read back once written");
        if (!(back == game))
            broken("a game read back differs");
        if (game.level < 1 || game.level > 10 || game.score < 0 || game.right < 0 || game.missed < 0
            || game.letters < 0 || (game.right == 0) != (game.answerMs == noAnswerTime))
            broken("a game out of range was taken");
    }

    // One line on its own reads as it does within the file.
    const size_t end = bytes.find('\n');
    if (end != std::string_view::npos) {
        std::string_view first = bytes.substr(0, end);
        if (first.substr(0, 3) == "\xEF\xBB\xBF")
            first.remove_prefix(3);
        if (!first.empty() && first.back() == '\r')
            first.remove_suffix(1);
        PlayedGame game;
        const bool taken = readHistoryLine(first, game);
        if (taken && (history.games.empty() || !(history.games.front() == game)))
            broken("the first line read alone differs from the file's first game");
    }
    return 0;
}
