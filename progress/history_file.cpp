#include "progress/history_file.h"

#include "game/history.h"
#include "game/places.h"
#include "game/records.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string executableFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, static_cast<size_t>(n));
    return exe.substr(0, exe.rfind('/') + 1);
}

} // namespace

Places installedPlaces()
{
#ifdef UCHIKOMI_SYSTEM_INSTALL
    return systemInstall(joinPath(executableFolder(), installedDataFromExecutable), std::getenv("XDG_DATA_HOME"),
                         std::getenv("HOME"));
#else
    return besideExecutable(executableFolder());
#endif
}

std::string installedHistoryPath()
{
    return historyPath(installedPlaces().player);
}

HistoryFile readHistoryFile(const std::string &path, std::uint64_t maxBytes)
{
    HistoryFile file;
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        file.problem = "not a plain file";
        return file;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        file.state = errno == ENOENT ? HistoryFile::missing : HistoryFile::failed;
        file.problem = std::strerror(errno);
        return file;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.problem = "not a plain file";
        return file;
    }
    const auto tooLarge = [&](std::uint64_t size) {
        ::close(fd);
        file = HistoryFile();
        file.state = HistoryFile::tooLarge;
        file.size = size;
        return file;
    };
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        return tooLarge(static_cast<std::uint64_t>(st.st_size));
    file.bytes.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            file.problem = std::strerror(errno);
            ::close(fd);
            return file;
        }
        // A file that grows while it is read is held to the same bound.
        if (file.bytes.size() + static_cast<size_t>(n) > maxBytes)
            return tooLarge(file.bytes.size() + static_cast<size_t>(n));
        file.bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    file.state = HistoryFile::read;
    return file;
}
