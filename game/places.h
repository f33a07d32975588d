#pragma once

#include <string>

// Where the game's files lie. A game laid out in a folder of its own keeps
// them all beside its executable. A system-wide install keeps its pictures
// and the shipped word list in the install's data folder, which players
// cannot write, and each player's records, summary and own word list in the
// player's data folder.

// The install's data folder, from the folder of the executable's real path.
inline constexpr const char *installedDataFromExecutable = "../share/games/uchikomi";

struct Places {
    std::string assets; // cg/ and the shipped dat/name.dat
    std::string player; // dat/my.dat, the summary file, a dat/name.dat of the player's own
    bool playersOwn = false; // made, with an empty records file, on the first start
};

Places besideExecutable(const std::string &exeFolder);

// Which of the two a game is, from where it lies: laid out in a folder of its
// own when its pictures, cg/, are beside the executable; otherwise a
// system-wide install when the install's data folder is there.
Places placesOfGameIn(const std::string &exeFolder, const std::string &dataFolder, const char *xdgDataHome,
                      const char *home);

// The player's folder is XDG_DATA_HOME/uchikomi, or ~/.local/share/uchikomi
// when that is unset or not an absolute path; empty when there is no home, or
// none that is an absolute path to a folder that exists.
Places systemInstall(const std::string &dataFolder, const char *xdgDataHome, const char *home);

// Makes the player's folder and dat/ in it, and an empty dat/my.dat, where
// they are missing. A folder that cannot be made is reported as a missing
// dat folder is: IoError fileNotOpen.
void preparePlayerFolder(const Places &places);

// The folder whose dat/name.dat the game reads: the player's, when a word
// list (or anything else) of that name is there, otherwise the shipped one.
std::string wordListFolder(const Places &places);

// The player's practice list, dat/practice.txt, as uchikomi-progress writes
// it and uchikomi --words practice plays it; empty without a player's folder.
std::string practicePath(const Places &places);
