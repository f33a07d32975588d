/*
 * Reads whole files under a size bound, and replaces files by renaming a finished copy over them.
 * readPlainFile checks the path, opens it, checks the descriptor again and hands it to readToEnd.
 * replaceFile asks writtenThrough for the real target, then writes, flushes, checks and renames a
 * temporary file, with FileSizeSignalIgnored alive during the write.
 */
#include "game/files.h"

#include "game/records.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int readToEnd(int fd, std::string &bytes, std::uint64_t limit)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // Tested before the append, so the bytes read here never carry the text beyond limit, and
        // what the caller already had in it counts too. With a limit of 100 and 90 bytes held, a
        // chunk of 20 is dropped and the 90 stay.
        if (bytes.size() + static_cast<std::uint64_t>(n) > limit)
            return readPastLimit;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

PlainFile readPlainFile(const std::string &path, std::uint64_t maxBytes)
{
    PlainFile file;
    // Looked at before it is opened: opening a device may do something.
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        file.error = S_ISDIR(st.st_mode) ? EISDIR : 0;
        return file;
    }
    // O_NONBLOCK: a pipe with no writer that takes the file's place
    // meanwhile would hold the open for ever.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        file.error = errno;
        file.state = errno == ENOENT ? PlainFile::missing : PlainFile::failed;
        return file;
    }
    // The path may have come to name something else since the stat above, so the opened descriptor
    // itself is checked. On refusal state stays failed and error stays 0.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return file;
    }
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        file.state = PlainFile::tooLarge;
        file.size = static_cast<std::uint64_t>(st.st_size);
        return file;
    }
    file.bytes.reserve(static_cast<size_t>(st.st_size));
    // A file that grows while it is read is held to the same bound.
    const int err = readToEnd(fd, file.bytes, maxBytes);
    ::close(fd);
    if (err == readPastLimit) {
        file.state = PlainFile::tooLarge;
        file.size = file.bytes.size() + 1;
        file.bytes.clear();
    } else if (err != 0) {
        file.error = err;
        file.bytes.clear();
    } else {
        file.state = PlainFile::read;
    }
    return file;
}

FileSizeSignalIgnored::FileSizeSignalIgnored()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
}

// Puts back the disposition saved at construction. It belongs to the whole process, so nested
// objects must end in reverse order.
FileSizeSignalIgnored::~FileSizeSignalIgnored()
{
    ::sigaction(SIGXFSZ, &previous_, nullptr);
}

std::string writtenThrough(const std::string &path)
{
    // realpath fails when the last name does not exist, so the steps below handle a link whose
    // file is still to be made.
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
    // A relative link counts from the folder it lies in: dat/a.csv pointing to b.csv gives
    // dat/b.csv.
    if (target[0] != '/') {
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos)
            target = path.substr(0, slash + 1) + target;
    }
    const size_t slash = target.rfind('/');
    char *folder = ::realpath(slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash).c_str(), nullptr);
    if (!folder)
        return path;
    // Without a slash, npos + 1 wraps to 0 and the whole target is the file name.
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
        // umask can be read only by setting it, hence the second call that restores it. With a
        // mask of 022 a new file gets mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    // rename cannot cross file systems, so the temporary file lies in the target's own folder.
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
