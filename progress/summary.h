#pragma once

#include "game/history.h"

#include <optional>
#include <string>
#include <vector>

// What uchikomi-progress makes of the history: each game's speed and
// accuracy, their moving averages, the best game and today's, the table.

// Letters a minute over the time spent on the right answers; none when
// nothing was answered right, or in no measurable time.
std::optional<double> lettersPerMinute(const PlayedGame &game);

// Keys a minute, and a second, over the time spent on the right answers:
// the keys pressed for them, Backspaces not counted. None for a game that
// counted no keys (before 0.3.0), or with nothing answered right.
std::optional<double> keysPerMinute(const PlayedGame &game);
std::optional<double> keysPerSecond(const PlayedGame &game);

// Right answers in percent of right and missed; none with neither.
std::optional<double> accuracy(const PlayedGame &game);

// For each game with a value, the mean of its value and those of the games
// with one before it, `window` values in all at most; none where the game
// has none.
std::vector<std::optional<double>> movingAverage(const std::vector<std::optional<double>> &values, size_t window);

// The games of one pace, in the history's order, and how many they are.
std::vector<PlayedGame> gamesAt(const std::vector<PlayedGame> &games, const std::string &pace);
size_t countAt(const std::vector<PlayedGame> &games, const std::string &pace);

// The games played with one word list, by the name the history gives it;
// all of them with an empty name.
std::vector<PlayedGame> gamesOfList(const std::vector<PlayedGame> &games, const std::string &words);

// The names of the word lists played, in the order first played.
std::vector<std::string> listsPlayed(const std::vector<PlayedGame> &games);

// The pace of the last game; empty with no games.
std::string lastPace(const std::vector<PlayedGame> &games);

// When a game ended, as the window shows it: "YYYY-MM-DD HH:MM"; a stamp
// too short for that as it stands.
std::string shownTime(const std::string &ended);

// The highest score, the earliest of equals; null with no games.
const PlayedGame *bestGame(const std::vector<PlayedGame> &games);

struct DaySummary {
    int games = 0;
    int32_t bestScore = 0;
    std::optional<double> lettersPerMinute; // over all the day's right answers
    std::optional<double> keysPerMinute;    // over the day's games that counted keys
    std::optional<double> accuracy;
};

// The games whose end falls on this date, "YYYY-MM-DD" as written.
DaySummary summaryOfDay(const std::vector<PlayedGame> &games, const std::string &date);

// Points to draw: one a game, or where there are more games than
// maxPoints, the mean of each run of games that share a point, placed at
// the run's middle game. Games without a value are left out.
struct ChartPoint {
    double game; // counted from 1
    double value;
};
std::vector<ChartPoint> chartPoints(const std::vector<std::optional<double>> &values, size_t maxPoints);

// Games that share a point of chartPoints.
size_t gamesAPoint(size_t games, size_t maxPoints);

// The games as an aligned text table, the last `last` of them (all with 0),
// the names of the word lists in the last column.
std::string historyTable(const std::vector<PlayedGame> &games, size_t last);
