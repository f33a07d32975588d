#pragma once

#include <cstdint>
#include <string>

#include "game/places.h"

// Finding and reading the history the game writes.

// The places of the game installed beside this program, by the program's
// real path (a link to it counts for nothing).
Places installedPlaces();

// The history of the game installed beside this program: in the player's
// folder as the game finds it, by the program's real path (a link to it
// counts for nothing). Empty when there is no player's folder.
std::string installedHistoryPath();

// Years of games take a few megabytes; past this a file is not a history,
// and reading it would take many times its size in memory.
constexpr std::uint64_t maxHistoryBytes = std::uint64_t(256) << 20;

struct HistoryFile {
    enum State { read, missing, failed, tooLarge } state = failed;
    std::string bytes;
    std::string problem; // why it failed
    std::uint64_t size = 0; // of a file too large, as far as it was seen
};

// Only a plain file of at most maxBytes is read: a pipe or a device in its
// place is refused without waiting on it, a larger file without reading
// it. The answers are read the same way.
HistoryFile readHistoryFile(const std::string &path, std::uint64_t maxBytes = maxHistoryBytes);
