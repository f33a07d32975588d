#include "game/places.h"

#include "game/game_error.h"
#include "game/records.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string asFolder(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

bool isAbsolute(const char *path)
{
    return path && path[0] == '/';
}

bool isFolder(const std::string &path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A home counts only as an absolute path to a folder that is there: a
// missing one would be made, and a relative one would follow the folder the
// game happens to be started from.
bool isHome(const char *home)
{
    return isAbsolute(home) && isFolder(home);
}

// Each missing folder on the way is made for the player alone, as the
// desktop's rules for data folders ask.
void makeFolders(const std::string &path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) == 0)
            continue;
        struct stat st;
        if (errno != EEXIST || ::stat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            throw IoError(fileNotOpen);
    }
}

} // namespace

Places besideExecutable(const std::string &exeFolder)
{
    return {asFolder(exeFolder), asFolder(exeFolder), false};
}

Places systemInstall(const std::string &dataFolder, const char *xdgDataHome, const char *home)
{
    std::string player;
    if (isAbsolute(xdgDataHome))
        player = joinPath(xdgDataHome, "uchikomi");
    else if (isHome(home))
        player = joinPath(home, "\\.local\\share\\uchikomi");
    return {asFolder(dataFolder), asFolder(player), true};
}

Places placesOfGameIn(const std::string &exeFolder, const std::string &dataFolder, const char *xdgDataHome,
                      const char *home)
{
    if (!isFolder(joinPath(exeFolder, "cg")) && isFolder(dataFolder))
        return systemInstall(dataFolder, xdgDataHome, home);
    return besideExecutable(exeFolder);
}

void preparePlayerFolder(const Places &places)
{
    if (places.player.empty())
        throw IoError(fileNotOpen);
    makeFolders(joinPath(places.player, "dat"));
    // Records start at 0 from an empty file; one that is there is never touched.
    const int fd = ::open(joinPath(places.player, "\\dat\\my.dat").c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0)
        ::close(fd);
}

std::string wordListFolder(const Places &places)
{
    struct stat st;
    if (::lstat(joinPath(places.player, std::string("\\dat\\") + "name.dat").c_str(), &st) == 0)
        return places.player;
    return places.assets;
}

std::string practicePath(const Places &places)
{
    return places.player.empty() ? std::string() : joinPath(places.player, "\\dat\\practice.txt");
}
