// make_history N FILE: a history of N games as the game writes them, one an
// hour from 2024, a typist slowly getting better; for the benchmarks.

#include "game/history.h"
#include "game/random.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>

// Writes the header, then one line a game in a single pass; all draws come from one generator with
// a fixed seed, so adding or reordering draws changes every later game.
int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s N FILE\n", argv[0]);
        return 2;
    }
    const long games = std::atol(argv[1]);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << historyHeader << '\n';
    Random r{20240101u};
    const char *paces[] = {"easy", "normal", "hard", "arcade"};
    std::time_t when = 1704067200; // 2024-01-01T00:00:00Z
    for (long i = 0; i < games; ++i) {
        // Runs from 0 to just under 1; when N is 0 or not a number the loop is skipped and only
        // the header is written.
        const double skill = static_cast<double>(i) / static_cast<double>(games);
        PlayedGame g;
        g.ended = isoLocalTime(when);
        when += 3600;
        g.pace = paces[r.random(10) < 7 ? 1 : r.random(4)];
        g.calm = r.random(10) == 0;
        g.words = "name.dat";
        g.level = 1 + r.random(2 + static_cast<int>(skill * 8));
        g.outcome = g.level == 10 && r.random(2) ? GameEnd::clear : r.random(10) == 0 ? GameEnd::closed : GameEnd::gameover;
        // At least 10, so each game has an answer time to give.
        g.right = 10 * g.level + r.random(20);
        g.missed = r.random(1 + static_cast<int>(30 * (1 - skill)));
        g.letters = g.right * (3 + g.level / 2);
        // Halfway, at skill 0.5, the base is 1300 - 250 = 1050 ms.
        g.answerMs = 1300 - static_cast<int>(500 * skill) + r.random(200);
        g.score = g.right * (60 + 40 * g.level);
        out << historyLine(g);
    }
    return out ? 0 : 1;
}
