#pragma once

#include "game/answers.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// What the recorded answers say the player should practise: the keys they
// mistype or are slow at, the words they miss, and a list of words built
// from both. Text is UTF-8, as in answers.csv.

// One key of an answer, judged against the word's target as the box stood
// before it. A key is mistyped when the box was a right start before it and
// is none after it: for a word in letters, the text is no longer the start
// of the target; for a word in kana, no spelling the converter takes starts
// with the keys. It is charged to the key a right spelling wanted there.
struct JudgedKey {
    std::string pressed;  // as recorded
    std::string expected; // empty where the box was no right start before it, or was the whole word
    std::string within;   // the target's character it was typed for, with expected
    bool mistyped = false;
    // Milliseconds from the key before, for a key that kept the box a right
    // start; none for the word's first key.
    std::optional<int32_t> sinceLast;
};

std::vector<JudgedKey> judgeKeys(const std::string &target, const std::vector<KeyPress> &keys);

// The key a keyboard has for a recorded one: capitals are their letter's key.
std::string keyOf(const std::string &recorded);

struct KeyStat {
    std::string key;
    int32_t presses = 0;  // times it was the key to press: right, or mistyped
    int32_t mistyped = 0;
    int64_t totalMs = 0;  // over the timed presses
    int32_t timed = 0;
    std::map<std::string, int32_t> instead; // what was pressed in its place

    double rate() const { return presses == 0 ? 0.0 : static_cast<double>(mistyped) / presses; }
    std::optional<double> meanMs() const;
    // The key most often pressed in its place; empty when none.
    std::string mostlyInstead() const;
};

// Every key of the answers, the worst first: the highest mistype rate, then
// the most mistypes, then the slowest.
std::vector<KeyStat> keyStats(const std::vector<Answer> &answers);

// The same for each kana of the words in kana: the keys typed for it, the
// mistyped among them and their speed. Its key is the kana; what was
// pressed in its place are keys.
std::vector<KeyStat> kanaStats(const std::vector<Answer> &answers);

struct MissedWord {
    std::string word;
    std::string target;
    int32_t offered = 0; // answered or timed out; a word cut by the game's end is not counted
    int32_t missed = 0;  // wrong or timed out
    std::string lastWrong; // the last wrong text typed; empty when only timed out
};

// The words missed at least once, the worst first: the most misses, then
// the highest share of misses.
std::vector<MissedWord> missedWords(const std::vector<Answer> &answers);

// The answers of the last n games (every game with 0), in the file's order.
std::vector<Answer> lastGames(const std::vector<Answer> &answers, size_t n);

// The keys the game's guide types a target with: a word in kana by its
// romaji, anything else character by character.
std::vector<std::string> guideKeys(const std::string &target);

struct ListWord {
    std::string word;   // as written
    std::string target; // as typed; the same as word where it has no reading
};

// The practice list: every missed word, the worst first, then words of the
// pool that hold the weakest keys, the weakest first, with words of each
// length the first five levels draw (at most limits[l] bytes of code page
// 932 at level l + 1) where the pool has them; minWords to maxWords words,
// the missed ones repeated where there are too few. Empty when there is
// nothing to practise.
std::vector<ListWord> practiceList(const std::vector<MissedWord> &missed, const std::vector<KeyStat> &keys,
                                   const std::vector<ListWord> &pool, const std::vector<int> &limits,
                                   size_t minWords = 30, size_t maxWords = 100);

// The length of a UTF-8 text in code page 932: a byte for ASCII and
// half-width katakana, two for anything else.
size_t cp932Length(const std::string &utf8);
