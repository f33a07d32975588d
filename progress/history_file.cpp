/*
 * Finds the game's files from where the running program lies, and reads a plain file into bytes, a
 * state and a reason in words. The program's path gives the folder, the folder and the environment
 * give the places, and the places give the history's path.
 */
#include "progress/history_file.h"

#include "game/files.h"
#include "game/history.h"
#include "game/places.h"
#include "game/records.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

std::string executableFolder()
{
    char path[PATH_MAX];
    // readlink writes no closing zero, so the string below is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

} // namespace

Places installedPlaces()
{
    const std::string folder = executableFolder();
    return placesOfGameIn(folder, joinPath(folder, installedDataFromExecutable), std::getenv("XDG_DATA_HOME"),
                          std::getenv("HOME"));
}

std::string installedHistoryPath()
{
    return historyPath(installedPlaces().player);
}

HistoryFile readHistoryFile(const std::string &path, std::uint64_t maxBytes)
{
    PlainFile plain = readPlainFile(path, maxBytes);
    HistoryFile file;
    file.size = plain.size;
    switch (plain.state) {
    case PlainFile::read:
        // The state starts as failed, so the failed case below sets only the reason.
        file.state = HistoryFile::read;
        file.bytes = std::move(plain.bytes);
        break;
    case PlainFile::missing:
        file.state = HistoryFile::missing;
        file.problem = std::strerror(plain.error);
        break;
    case PlainFile::tooLarge:
        file.state = HistoryFile::tooLarge;
        break;
    case PlainFile::failed:
        // strerror(0) would read like success, so an error of 0 gets words of its own.
        file.problem = plain.error == 0 || plain.error == EISDIR ? "not a plain file" : std::strerror(plain.error);
        break;
    }
    return file;
}
