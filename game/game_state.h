#pragma once

#include "game/random.h"

#include <cstdint>
#include <string>

// The game's whole state: one global record and the module variables every
// handler reads and writes directly.

struct tmy {
    int32_t time;
    int32_t lv;
    int32_t cool;
    int32_t score;
    int32_t clear_lv;
    int32_t hi_score;
};

constexpr int wordCount = 301;

extern tmy my;
extern std::string words[wordCount];
// How a word is written where the list gives it a reading in kana, which is
// then its entry in words, the text typed and measured; empty otherwise.
extern std::string writtenForms[wordCount];
extern int32_t phase;
extern int32_t warn_t;
extern int32_t point;
extern int32_t bonus;
extern int32_t cg_no;
extern std::string word;
extern bool input_on;

// The one generator every draw of the game comes from.
extern Random randomGen;

// Back to the values of program start: numbers 0, strings empty, input_on false.
void resetGameState();

// The fields are 32-bit integers that wrap like the machine's registers do;
// these compute that without signed overflow.
inline int32_t add32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int32_t sub32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int32_t mul32(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b)); }

// Decimal text with a leading "-" when negative, no padding.
std::string decimal(int32_t value);
