/*
 * Defines the globals declared in the header and sets them back to their start values. A variable
 * added here needs its line in resetGameState too, or its value outlives the reset.
 */
#include "game/game_state.h"

tmy my;
std::string words[wordCount];
std::string writtenForms[wordCount];
int32_t phase;
int32_t warn_t;
int32_t point;
int32_t bonus;
int32_t cg_no;
std::string word;
bool input_on;
Random randomGen;

void resetGameState()
{
    my = tmy{};
    for (std::string &w : words)
        w.clear();
    for (std::string &w : writtenForms)
        w.clear();
    phase = 0;
    warn_t = 0;
    point = 0;
    bonus = 0;
    cg_no = 0;
    word.clear();
    input_on = false;
    randomGen = Random{};
}

std::string decimal(int32_t value)
{
    return std::to_string(value);
}
