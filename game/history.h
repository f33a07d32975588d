#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

// The history of every game, dat/history.csv in the player's folder: one CSV
// line a game (RFC 4180, UTF-8, LF line ends), appended when the game ends.

// The first line of a new history.
extern const char *const historyHeader;

// The history below the player's folder; empty when there is no folder.
std::string historyPath(const std::string &playerFolder);

enum class GameEnd { gameover, clear, closed };

const char *outcomeName(GameEnd outcome);

inline constexpr int32_t noAnswerTime = -1;
// A game written before keys were counted.
inline constexpr int32_t noKeyCount = -1;

struct PlayedGame {
    std::string ended; // local time with its offset, to the second
    std::string pace;  // easy, normal, hard or arcade
    bool calm = false;
    std::string words; // the word list's name, UTF-8
    GameEnd outcome = GameEnd::closed;
    int32_t level = 1;
    int32_t score = 0;
    int32_t right = 0;   // answers judged right
    int32_t missed = 0;  // "MISS" banners
    int32_t letters = 0; // code-page-932 bytes of the right answers
    int32_t answerMs = noAnswerTime; // mean time to a right answer
    int32_t keys = 0; // keys pressed for the right answers, Backspaces not counted
};

bool operator==(const PlayedGame &a, const PlayedGame &b);

// The line of one game, LF included. A name that is no valid UTF-8, or that
// holds control characters, is written with U+FFFD in their place.
std::string historyLine(const PlayedGame &game);

// One line without its line end: true and the game when it reads as one.
// The header and any line that breaks a rule of the format read as none.
bool readHistoryLine(std::string_view line, PlayedGame &game);

struct History {
    std::vector<PlayedGame> games; // in the file's order
    int skipped = 0; // lines that are neither a game nor the header
};

// The whole file. A line may end in CR LF and the file may start with a
// byte-order mark, as a spreadsheet saves it; blank lines are passed over.
// The last line counts only when its line end is there: without it, it was
// cut short.
History readHistory(std::string_view bytes);

// What one append writes: the header when the file is empty, and first,
// when its last line was cut short, a quote and a line end that close that
// line off as one that is never read as a game.
std::string historyAppendBytes(bool fileEmpty, bool endsWithLineEnd, const std::string &line);

// Appends the line to the file at path, made with the header where it is
// missing: one write, then fsync. Only a plain file is opened. Returns 0 or
// the IoError code of the failure; the lines already there never change.
int appendHistory(const std::string &path, const std::string &line);

// Local time as "2026-12-16T12:34:56+09:00".
std::string isoLocalTime(std::time_t when);

// Rounded mean milliseconds of the frames spent on the right answers;
// noAnswerTime when there was none.
int32_t meanAnswerMs(int64_t answerFrames, int32_t right, int period);

// What the game counts of the game in play for its line.
struct GameTally {
    int32_t right = 0;
    int32_t missed = 0;
    int32_t letters = 0;
    int64_t answerFrames = 0;
    int32_t keys = 0;
};
