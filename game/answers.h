#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Every word offered in a game and what the player did with it,
// dat/answers.csv beside the history: one CSV line a word (RFC 4180, UTF-8,
// LF line ends), all of a game's lines appended in one write after its line
// in the history. Its games join the history's by their end.

// The first line of a new file.
extern const char *const answersHeader;

// The file below the player's folder; empty when there is no folder.
std::string answersPath(const std::string &playerFolder);

enum class AnswerOutcome {
    right,   // RETURN with the word's text
    wrong,   // RETURN with another text
    timeout, // "MISS" by the time bar
    cut,     // the game ended, or the window closed, while it was on offer
};

const char *outcomeName(AnswerOutcome outcome);

// What a key wrote: the character, "BS" for Backspace, "SP" for a blank.
inline constexpr std::string_view backspaceKey = "BS";
inline constexpr std::string_view blankKey = "SP";

struct KeyPress {
    std::string key;
    int32_t ms; // since the word's first frame
};

inline constexpr int32_t notAnswered = -1;

struct Answer {
    std::string game;   // the game's end, as its line in the history has it
    std::string word;   // as drawn
    std::string target; // what had to be typed: the reading of a word with one
    AnswerOutcome outcome = AnswerOutcome::cut;
    int32_t shownMs = 0;              // from the game's start to the word's first frame
    int32_t answerMs = notAnswered;   // from that frame to RETURN, right or wrong only
    std::vector<KeyPress> keys;
    std::string typed; // the box at RETURN
};

bool operator==(const KeyPress &a, const KeyPress &b);
bool operator==(const Answer &a, const Answer &b);

// The line of one answer, LF included. Text that is no valid UTF-8, or that
// holds control characters, is written with U+FFFD in their place.
std::string answerLine(const Answer &answer);

// One line without its line end: true and the answer when it reads as one.
bool readAnswerLine(std::string_view line, Answer &answer);

struct Answers {
    std::vector<Answer> answers; // in the file's order
    int skipped = 0; // lines that are neither an answer nor the header
};

// The whole file, read as the history is: a last line without its line end
// was cut short and is not taken.
Answers readAnswers(std::string_view bytes);

// Appends the lines, made with the header where the file is missing, as
// the history's append does. Returns 0 or the IoError code of the failure.
int appendAnswers(const std::string &path, const std::string &lines);

// The answers of the game in play, kept in memory until the game ends:
// play never waits on the disk. Times are milliseconds of one clock.
class AnswerRecorder {
public:
    // A new game: what the last one kept is gone.
    void startGame(int64_t now);
    // The word's first frame. A word still open is cut.
    void offer(const std::string &word, const std::string &target, int64_t now);
    // A key for the word on offer; nothing without one.
    void key(std::string_view key, int64_t now);
    // RETURN for the word on offer.
    void judge(bool right, const std::string &typed, int64_t now);
    // The word on offer missed by the time bar, or dropped.
    void timeout();
    void cut();

    bool open() const { return open_; }
    // Keys pressed for the word on offer, Backspaces not counted.
    int32_t keysTyped() const;
    const std::vector<Answer> &answers() const { return answers_; }
    // Every answer's line, stamped with the game's end.
    std::string lines(const std::string &gameEnded) const;

private:
    void close(AnswerOutcome outcome);

    std::vector<Answer> answers_;
    int64_t gameStart_ = 0;
    int64_t shown_ = 0;
    bool open_ = false;
};
