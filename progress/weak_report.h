#pragma once

#include "game/answers.h"
#include "game/history.h"
#include "game/weak_keys.h"

#include <string>
#include <vector>

// The answers as uchikomi-progress prints them: the keys and kana the player
// mistypes, and the words they miss, as aligned text tables.

// The answers of the games played with one word list (every list with an
// empty name), joined to the history by the game's end.
std::vector<Answer> answersOfList(const std::vector<Answer> &answers, const std::vector<PlayedGame> &games,
                                  const std::string &words);

// Each key: presses, mistyped, the rate, the mean time from the key before,
// and the key most often pressed in its place; the worst first. The heading
// names the first column ("key" or "kana").
std::string keysTable(const std::vector<KeyStat> &keys, const std::string &heading);

// Each missed word: its reading where it has one, times offered and missed,
// the last wrong text, and the keys the guide types it with.
std::string missedTable(const std::vector<MissedWord> &missed);

// Columns a UTF-8 text takes in a terminal: one for ASCII and half-width
// katakana, two for anything else.
size_t columnsOf(const std::string &utf8);
