/*
 * Works out the figures shown for the games: speeds, accuracy, averages, the best game, a day's
 * totals, chart points and the text table. The functions keep no state and leave the games they
 * are given unchanged. A figure that cannot be worked out is an empty optional, not 0, and that
 * gap is carried through the averages and chart points until the table prints it as "-". Choosing
 * the last pace relies on the games being in the history's order.
 */
#include "progress/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

std::optional<double> lettersPerMinute(const PlayedGame &game)
{
    // Both are factors of the divisor below, so without either there is no time to divide by.
    if (game.right <= 0 || game.answerMs <= 0)
        return std::nullopt;
    // answer_ms is the mean: times right, the whole time spent answering.
    return game.letters * 60000.0 / (static_cast<double>(game.answerMs) * game.right);
}

// With 300 keys, 60 words right and a mean of 2000 ms, the time is 120000 ms and the speed 300 *
// 60000 / 120000 = 150 keys a minute.
std::optional<double> keysPerMinute(const PlayedGame &game)
{
    if (game.keys == noKeyCount || game.right <= 0 || game.answerMs <= 0)
        return std::nullopt;
    return game.keys * 60000.0 / (static_cast<double>(game.answerMs) * game.right);
}

std::optional<double> keysPerSecond(const PlayedGame &game)
{
    const std::optional<double> perMinute = keysPerMinute(game);
    return perMinute ? std::optional<double>(*perMinute / 60.0) : std::nullopt;
}

std::optional<double> accuracy(const PlayedGame &game)
{
    // Converted before adding, so the sum cannot overflow an int.
    const double answered = static_cast<double>(game.right) + game.missed;
    if (answered <= 0)
        return std::nullopt;
    return 100.0 * game.right / answered;
}

// Averages the last window values that exist, not the last window places. With a window of 2, the
// values 10, none, 20, 60 give 10, none, 15, 40. The result is as long as the input, so an index
// means the same game in both. window must be 1 or more.
std::vector<std::optional<double>> movingAverage(const std::vector<std::optional<double>> &values, size_t window)
{
    std::vector<std::optional<double>> out(values.size());
    std::deque<double> last;
    double sum = 0;
    for (size_t i = 0; i < values.size(); ++i) {
        if (!values[i])
            continue;
        last.push_back(*values[i]);
        sum += *values[i];
        if (last.size() > window) {
            sum -= last.front();
            last.pop_front();
        }
        out[i] = sum / static_cast<double>(last.size());
    }
    return out;
}

size_t countAt(const std::vector<PlayedGame> &games, const std::string &pace)
{
    return static_cast<size_t>(
        std::count_if(games.begin(), games.end(), [&](const PlayedGame &g) { return g.pace == pace; }));
}

std::vector<PlayedGame> gamesAt(const std::vector<PlayedGame> &games, const std::string &pace)
{
    std::vector<PlayedGame> out;
    out.reserve(countAt(games, pace));
    for (const PlayedGame &g : games)
        if (g.pace == pace)
            out.push_back(g);
    return out;
}

// An empty name means every list, as when --words is not given.
std::vector<PlayedGame> gamesOfList(const std::vector<PlayedGame> &games, const std::string &words)
{
    if (words.empty())
        return games;
    std::vector<PlayedGame> out;
    for (const PlayedGame &g : games)
        if (g.words == words)
            out.push_back(g);
    return out;
}

// Names come in the order they were first played; the search through names keeps that order, which
// a sorted set would lose.
std::vector<std::string> listsPlayed(const std::vector<PlayedGame> &games)
{
    std::vector<std::string> names;
    for (const PlayedGame &g : games)
        if (std::find(names.begin(), names.end(), g.words) == names.end())
            names.push_back(g.words);
    return names;
}

std::string lastPace(const std::vector<PlayedGame> &games)
{
    return games.empty() ? std::string() : games.back().pace;
}

// Takes the date from places 0 to 9 and the hour and minute from 11 to 15: "YYYY-MM-DDTHH:MM:SS"
// becomes "YYYY-MM-DD HH:MM". A shorter text is returned as it is, since substr throws when it
// starts past the end.
std::string shownTime(const std::string &ended)
{
    return ended.size() < 16 ? ended : ended.substr(0, 10) + ' ' + ended.substr(11, 5);
}

// Null when there are no games. The pointer leads into games, so it holds only while that vector
// lives unchanged. Of equal scores the earliest in the vector wins.
const PlayedGame *bestGame(const std::vector<PlayedGame> &games)
{
    const PlayedGame *best = nullptr;
    for (const PlayedGame &g : games)
        if (!best || g.score > best->score)
            best = &g;
    return best;
}

// Speeds come from the day's total keys and total time, not from an average of the games' speeds,
// so a long game weighs more than a short one.
DaySummary summaryOfDay(const std::vector<PlayedGame> &games, const std::string &date)
{
    DaySummary day;
    int64_t right = 0, answered = 0, letters = 0, keys = 0;
    double answerMs = 0, keyedMs = 0;
    for (const PlayedGame &g : games) {
        if (g.ended.compare(0, date.size(), date) != 0)
            continue;
        // The first game of the day sets the best score whatever it is; later ones must beat it.
        if (day.games++ == 0 || g.score > day.bestScore)
            day.bestScore = g.score;
        right += g.right;
        answered += static_cast<int64_t>(g.right) + g.missed;
        if (g.right > 0) {
            letters += g.letters;
            answerMs += static_cast<double>(g.answerMs) * g.right;
            // Games with no key count are left out of both keys and keyedMs. Were their time
            // added, the day's keys a minute would come out too low.
            if (g.keys != noKeyCount) {
                keys += g.keys;
                keyedMs += static_cast<double>(g.answerMs) * g.right;
            }
        }
    }
    if (answerMs > 0)
        day.lettersPerMinute = letters * 60000.0 / answerMs;
    if (keyedMs > 0)
        day.keysPerMinute = static_cast<double>(keys) * 60000.0 / keyedMs;
    if (answered > 0)
        day.accuracy = 100.0 * static_cast<double>(right) / static_cast<double>(answered);
    return day;
}

// Rounds up, so the points never exceed maxPoints: 250 games in at most 100 points give (250 + 99)
// / 100 = 3 games a point, thus 84 points. A maxPoints of 0 sets no limit.
size_t gamesAPoint(size_t games, size_t maxPoints)
{
    if (maxPoints == 0 || games <= maxPoints)
        return 1;
    return (games + maxPoints - 1) / maxPoints;
}

// Each point is the mean of a run of games, placed at the mean of their numbers, counted from 1. A
// run of 10, none, 40 gives x = (1 + 3) / 2 = 2 and y = 25. A run with no values gives no point.
std::vector<ChartPoint> chartPoints(const std::vector<std::optional<double>> &values, size_t maxPoints)
{
    const size_t run = gamesAPoint(values.size(), maxPoints);
    std::vector<ChartPoint> points;
    points.reserve(values.size() / run + 1);
    for (size_t from = 0; from < values.size(); from += run) {
        double games = 0, sum = 0;
        int n = 0;
        for (size_t i = from; i < std::min(from + run, values.size()); ++i) {
            if (!values[i])
                continue;
            games += static_cast<double>(i + 1);
            sum += *values[i];
            ++n;
        }
        if (n > 0)
            points.push_back({games / n, sum / n});
    }
    return points;
}

namespace {

std::string rounded(const std::optional<double> &value, const char *unit)
{
    if (!value)
        return "-";
    char text[32];
    // round takes halves away from zero, so 2.5 shows as 3; "%.0f" alone would usually give 2.
    std::snprintf(text, sizeof text, "%.0f%s", std::round(*value), unit);
    return text;
}

std::string tenths(const std::optional<double> &value)
{
    if (!value)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", *value);
    return text;
}

} // namespace

std::string historyTable(const std::vector<PlayedGame> &games, size_t last)
{
    // header, left and the rows built below must keep the same columns in the same order, as they
    // are matched by index.
    const std::vector<std::string> header = {"ended", "pace",      "calm", "outcome",  "level",  "score",
                                             "right", "missed",    "keys", "answer_ms", "keys/min", "keys/s",
                                             "accuracy", "words"};
    // Text columns line up on the left, numbers on the right.
    const std::vector<bool> left = {true,  true,  false, true,  false, false, false,
                                    false, false, false, false, false, false, true};
    std::vector<std::vector<std::string>> rows = {header};
    // Of 50 games with last 20, first is 30. The size is compared before subtracting because
    // size_t would wrap below 0.
    const size_t first = last == 0 || games.size() <= last ? 0 : games.size() - last;
    for (size_t i = first; i < games.size(); ++i) {
        const PlayedGame &g = games[i];
        rows.push_back({g.ended, g.pace, g.calm ? "1" : "0", outcomeName(g.outcome), std::to_string(g.level),
                        std::to_string(g.score), std::to_string(g.right), std::to_string(g.missed),
                        g.keys == noKeyCount ? "-" : std::to_string(g.keys),
                        g.answerMs == noAnswerTime ? "-" : std::to_string(g.answerMs), rounded(keysPerMinute(g), ""),
                        tenths(keysPerSecond(g)), rounded(accuracy(g), "%"), g.words});
    }
    // The last column keeps a width of 0 and gets no padding, so lines do not end in spaces.
    // Widths count bytes, not characters.
    std::vector<size_t> width(header.size(), 0);
    for (const auto &row : rows)
        for (size_t c = 0; c + 1 < row.size(); ++c)
            width[c] = std::max(width[c], row[c].size());

    std::string out;
    for (const auto &row : rows) {
        std::string line;
        for (size_t c = 0; c < row.size(); ++c) {
            const size_t pad = c + 1 < row.size() ? width[c] - row[c].size() : 0;
            if (c > 0)
                line += "  ";
            if (!left[c])
                line.append(pad, ' ');
            line += row[c];
            if (left[c] && c + 1 < row.size())
                line.append(pad, ' ');
        }
        out += line + '\n';
    }
    return out;
}
