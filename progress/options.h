#pragma once

#include <string>

// uchikomi-progress's command line. Read before Qt starts, so that the
// table, a saved chart, --help, --version and a wrong option need no display.

struct ProgressOptions {
    bool table = false;
    bool all = false;     // every game in the table, not the last 20
    std::string save;     // a chart written to this .png or .svg file
    std::string pace;     // the pace shown; empty: the pace of the last game
    std::string words;    // the games of this word list; empty: every list
    bool keys = false;    // the weak keys
    bool missed = false;  // the words most missed
    bool practice = false;
    std::string practiceFile; // empty: the player's dat/practice.txt
    std::string from;         // a word source whose words the practice list may take
    size_t games = 0;         // the last games the keys, misses and practice read; 0: all
};

struct ProgressCommandLine {
    ProgressOptions options;
    bool run = true; // false: exit with status after printing out and err
    int status = 0;
    std::string out;
    std::string err;
};

ProgressCommandLine parseProgressCommandLine(int argc, const char *const argv[]);

// The chart's image format from the file name's ending: "png", "svg", or
// empty when it is neither.
std::string imageFormatOf(const std::string &file);
