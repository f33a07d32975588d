#include "game/files.h"

#include "game/records.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileSizeSignalIgnored::FileSizeSignalIgnored()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
}

FileSizeSignalIgnored::~FileSizeSignalIgnored()
{
    ::sigaction(SIGXFSZ, &previous_, nullptr);
}

std::string writtenThrough(const std::string &path)
{
    if (char *real = ::realpath(path.c_str(), nullptr)) {
        const std::string file = real;
        std::free(real);
        return file;
    }
    char link[4096];
    const ssize_t n = ::readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0)
        return path;
    std::string target(link, static_cast<size_t>(n));
    if (target[0] != '/') {
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            target = path.substr(0, slash + 1) + target;
    }
    const size_t slash = target.rfind('/');
    char *folder = ::realpath(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash).c_str(), nullptr);
    if (!folder)
        return path;
    const std::string file = std::string(folder) + '/' + target.substr(slash + 1);
    std::free(folder);
    struct stat st;
    // A link on to a further missing link, or any such puzzle: the name itself.
    return ::lstat(file.c_str(), &st) == 0 ? path : file;
}

std::string replaceFile(const std::string &path, const std::string &bytes, const WrittenCheck &check)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return "it is not a plain file";
    const std::string target = writtenThrough(path);
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    std::string temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return std::strerror(errno);
    int err;
    {
        const FileSizeSignalIgnored signalIgnored;
        err = writeAll(fd, bytes);
    }
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    std::string problem = err == 0 ? std::string() : std::strerror(err);
    if (problem.empty() && check)
        problem = check(temporary);
    // The mode last: one that lets nobody read must not stop the check.
    if (problem.empty() && (::chmod(temporary.c_str(), mode) != 0 || ::rename(temporary.c_str(), target.c_str()) != 0))
        problem = std::strerror(errno);
    if (!problem.empty())
        ::unlink(temporary.c_str());
    return problem;
}
