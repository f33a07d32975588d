#pragma once

#include "game/command_line.h"
#include "game/romaji.h"

#include <string>
#include <string_view>
#include <vector>

// The command line. Read before Qt starts, so that --help and --version work
// with no display; Qt sees none of it.

// How fast the frames run: the shortest period the game's timers really run
// at. Every duration of play counts frames, so the pace sets how long a word
// stays on offer.
struct Pace {
    const char *name;
    int period; // milliseconds
};

inline constexpr Pace paces[] = {{"easy", 40}, {"normal", 25}, {"hard", 16}, {"arcade", 10}};
inline constexpr const Pace &defaultPace = paces[1];

// The pace of that name, or none; the names as a refusal lists them.
const Pace *paceNamed(std::string_view name);
inline constexpr const char *paceNames = "easy, normal, hard or arcade";

// A word of a list chosen with --words, in code page 932: the text the player
// types, and how the word is written where that differs (kanji with a reading).
struct ListedWord {
    std::string target;
    std::string written;
};

// The spelling of the guide's keys, by the option's name for it, or none;
// the names as a refusal lists them.
const romaji::Style *styleNamed(std::string_view name);
inline constexpr const char *spellingNames = "hepburn or kunrei";

// How a word in kana is typed: in romaji, which the box turns into kana; on
// the JIS kana layout, a kana a key; or with the player's own input method,
// which the box then leaves on for every word.
enum class Input { romaji, kana, ime };

// The way of typing of that name, or none.
const Input *inputNamed(std::string_view name);

struct Options {
    const Pace *pace = &defaultPace;
    bool calm = false;
    // The guide under a word typed in kana, and how it spells the keys.
    bool guide = true;
    romaji::Style spelling = romaji::Style::hepburn;
    Input input = Input::romaji;
    // --words as given: a shipped list's name or a word source's path. The
    // program reads it into chosenWords before the window opens; without it
    // the game reads dat/name.dat.
    std::string words;
    std::vector<ListedWord> chosenWords;
};

// What the command line asks for: a game with these options, or an exit
// with this status after the texts are printed.
struct CommandLine {
    Options options;
    bool run = true;
    int status = 0;
    std::string out;
    std::string err;
};

CommandLine parseCommandLine(int argc, const char *const argv[]);
