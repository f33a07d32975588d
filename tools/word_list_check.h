#pragma once

#include "game/options.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <string>
#include <vector>

// The checks uchikomi-words makes on a UTF-8 list of words before it writes
// the game's dat/name.dat, and the game on a list chosen with --words. A
// line is a word, or a word, a TAB and its reading in kana: the reading is
// then what the player types and what the game measures.

constexpr int levelCount = 10;

// The most words the picker ever draws from: the 301st line is never drawn.
constexpr int maxWords = 300;

// The longest word, in code-page-932 bytes, the picker returns at a level:
// in an ordinary draw, and in the rare draw that replaces the four random
// letters once the count has reached ten.
struct LevelLimits {
    int ordinary = 0;
    int replacement = 0;
};

// Worked out by running the game's own picker, level by level.
const std::array<LevelLimits, levelCount> &levelLimits();

// line is counted from 1; 0 speaks of the whole list.
struct Finding {
    int line;
    QString text;
};

struct WordListCheck {
    QList<Finding> errors; // any of these refuses the list
    QList<Finding> warnings;
    int words = 0; // lines of the list
    std::vector<std::string> encoded; // each word's target in code page 932: its reading, or itself
    std::vector<std::string> written; // a word with a reading as written, in code page 932; else empty
    int readings = 0;
    // How many words each level can draw, ordinarily and for the long word.
    std::array<int, levelCount> ordinary{};
    std::array<int, levelCount> replacement{};
    std::string bytes; // name.dat: each word in code page 932 and CR LF
};

WordListCheck checkWordList(const QByteArray &utf8);

// The most bytes a word source may hold: ample for 300 words with readings.
constexpr qsizetype maxSourceBytes = 64 * 1024;

// Reads a word source for the tool and the game alike: a plain file (or a
// link to one) of at most maxSourceBytes. Returns an empty text, or why it
// could not ("cannot read it: ...", "too large: ...").
std::string readWordSource(const char *path, QByteArray &utf8);

// A finding as the tool prints it: "SOURCE:LINE: KIND: text", UTF-8.
std::string findingLine(const std::string &source, const char *kind, const Finding &finding);

// The word source --words names: default and japanese are the lists shipped
// in the words folder of the game's assets; anything else is a path.
std::string wordSourcePath(const std::string &nameOrFile, const std::string &assets);

// Reads and checks the word source --words names, for the game. The tool's
// findings go to messages; false when the game cannot play the list.
bool readChosenWords(const std::string &nameOrFile, const std::string &assets, std::vector<ListedWord> &list,
                     std::string &messages);

// Reads a whole file. Returns 0 or an errno.
int readWholeFile(const char *path, QByteArray &bytes);

// The entries the game reads from name.dat bytes, by the game's own reader.
std::vector<std::string> readWordFile(const std::string &bytes);
