#pragma once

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

struct HistoryFile {
    enum State { read, missing, failed } state = failed;
    std::string bytes;
    std::string problem; // why it failed
};

// Only a plain file is read: a pipe or a device in its place is refused
// without waiting on it. The answers are read the same way.
HistoryFile readHistoryFile(const std::string &path);
