#pragma once

#include "game/answers.h"
#include "game/history.h"
#include "game/places.h"

#include <string>
#include <vector>

// The practice list uchikomi-progress writes: a word source as
// uchikomi-words reads it, checked as the game checks a list.

struct PracticeRequest {
    std::vector<Answer> answers;   // of the games chosen
    std::vector<PlayedGame> games; // the history, for the lists they were played with
    Places places;                 // the game's shipped lists and the player's name.dat
    std::string from;              // a word source the list may take words from; may be empty
    std::string file;              // where it is written
};

struct PracticeReport {
    int status = 0;  // 0 written, 1 not
    std::string out; // what was written, for standard output
    std::string err; // what went wrong, or words that could not be used
};

PracticeReport writePractice(const PracticeRequest &request);
