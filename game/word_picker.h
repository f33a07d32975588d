#pragma once

#include "game/game_state.h"
#include "game/random.h"

#include <cstdint>
#include <string>

// Chooses the next word for level lv with the count cool, drawing from gen.
// Entries 0 to 299 take part; lengths are code-page-932 bytes. When no entry
// qualifies for the level the result is empty and nothing is drawn.
// drawn, when given, is set to the entry returned, or -1 for the letters.
std::string pickWord(Random &gen, const std::string (&list)[wordCount], int32_t lv, int32_t cool,
                     int32_t *drawn = nullptr);
