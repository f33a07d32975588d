#pragma once

#include <string>

// uchikomi-progress's command line. Read before Qt starts, so that the
// table, a saved chart, --help, --version and a wrong option need no display.

struct ProgressOptions {
    bool table = false;
    bool all = false;     // every game in the table, not the last 20
    std::string save;     // a chart written to this .png or .svg file
    std::string pace;     // the pace shown; empty: the pace of the last game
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
