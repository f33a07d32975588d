#include "game/records.h"

#include "game/game_error.h"
#include "game/text_reader.h"
#include "game/texts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const summaryFileName = "ハイスコア.txt";

int writeAll(int fd, const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

namespace {

// Whatever stops an open, the clean-up's close of the file that never
// opened fails next and its code is the one reported.
constexpr int fileNotOpen = 103;

// replaceWhole's answer when no temporary file can be made beside the target.
constexpr int noTemporary = -1;

[[noreturn]] void fail(int err)
{
    throw IoError(ioCodeFromErrno(err));
}

// Only a plain file opens: a pipe would wait for a writer and a device may
// never end. O_NONBLOCK keeps the open itself from waiting on a pipe.
int openForReading(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw IoError(fileNotOpen);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw IoError(fileNotOpen);
    }
    return fd;
}

// The file's bytes; a failed read closes it and throws.
std::string readAll(int fd)
{
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            return bytes;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            fail(err);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// The clean-up: close, then report a failed close before the statement's own
// result, as the close's test comes last.
void closeAndTest(int fd, int result)
{
    if (::close(fd) != 0)
        fail(errno);
    if (result != 0)
        throw IoError(result);
}

// Writes the bytes to a temporary file beside target and renames it over
// target, so a failure on the way leaves the old file whole. Returns 0, an
// errno, or noTemporary when no temporary file can be made beside it.
int replaceWhole(const std::string &target, mode_t mode, const std::string &bytes)
{
    const std::string temporary = target + ".tmp";
    // A plain file of that name was left by a save that was cut short. Any
    // other kind belongs to someone else: it stays, and the save goes in place.
    struct stat st;
    if (::lstat(temporary.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return noTemporary;
        ::unlink(temporary.c_str());
    }
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        const int err = errno;
        // A folder that takes no new file, or a name still taken. A full disk
        // is no such case: writing in place then would tear the records.
        if (err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG || err == EEXIST)
            return noTemporary;
        return err;
    }
    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err == 0 && ::fchmod(fd, mode & 07777) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temporary.c_str());
    return err;
}

// Past the file-size limit a write raises SIGXFSZ, which would end the game
// mid-save. Ignored while saving, the write fails with EFBIG instead and is
// reported like a full disk.
class FileSizeSignalIgnored {
public:
    FileSizeSignalIgnored()
    {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGXFSZ, &ignore, &previous_);
    }
    ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
    FileSizeSignalIgnored(const FileSizeSignalIgnored &) = delete;
    FileSizeSignalIgnored &operator=(const FileSizeSignalIgnored &) = delete;

private:
    struct sigaction previous_ = {};
};

void writeFile(const std::string &path, const std::string &bytes)
{
    // Opened without emptying it: this fails where the game's emptying open
    // fails (no access, a folder of that name, no such folder) and keeps the
    // old bytes until the new ones are safely on disk. O_NONBLOCK keeps the
    // open from waiting for a reader of a pipe; a plain file ignores it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        throw IoError(fileNotOpen);
    // Only a plain file holds records: a pipe or a device fails as the open would.
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw IoError(fileNotOpen);
    }

    // Replace the file a link points to, so that the link stays.
    char *real = ::realpath(path.c_str(), nullptr);
    const std::string target = real ? real : path;
    std::free(real);
    int err = replaceWhole(target, st.st_mode, bytes);
    if (err == noTemporary) {
        // Nowhere to put a temporary file: write in place, as the file
        // itself is writable.
        if (::ftruncate(fd, 0) != 0)
            err = errno;
        else
            err = writeAll(fd, bytes);
    }
    if (::close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        fail(err);
}

} // namespace

std::string joinPath(const std::string &folder, const std::string &piece)
{
    std::string tail = piece;
    std::replace(tail.begin(), tail.end(), '\\', '/');
    tail.erase(0, tail.find_first_not_of('/'));
    if (folder.empty())
        return tail;
    std::string head = folder;
    while (!head.empty() && head.back() == '/')
        head.pop_back();
    return head + '/' + tail;
}

void loadRecords(const std::string &folder, int32_t &clear_lv, int32_t &hi_score)
{
    const int fd = openForReading(joinPath(folder, "\\dat\\my.dat"));
    closeAndTest(fd, readRecords(readAll(fd), clear_lv, hi_score));
}

void loadRecordsAndWords(const std::string &folder, const std::string &wordsFolder, int32_t &clear_lv,
                         int32_t &hi_score, std::string (&list)[wordCount])
{
    loadRecords(folder, clear_lv, hi_score);

    const int fd = openForReading(joinPath(wordsFolder, std::string("\\dat\\") + "name.dat"));
    readWordList(readAll(fd), list);
    closeAndTest(fd, 0);
}

int readRecords(const std::string &bytes, int32_t &clear_lv, int32_t &hi_score)
{
    TextReader in(bytes);
    int result = 0;
    clear_lv = in.readNumber(result);
    in.skipLine();
    if (result != 0)
        return result;
    hi_score = in.readNumber(result);
    in.skipLine();
    return result;
}

void readWordList(const std::string &bytes, std::string (&list)[wordCount])
{
    TextReader in(bytes);
    for (std::string &entry : list) {
        entry = in.readLine();
        in.skipLine();
    }
}

void saveRecords(const std::string &folder, int32_t clear_lv, int32_t hi_score)
{
    const FileSizeSignalIgnored noSignal;
    writeFile(joinPath(folder, "\\dat\\my.dat"), recordsFileBytes(clear_lv, hi_score));
    writeFile(joinPath(folder, summaryFileName), summaryFileBytes(clear_lv, hi_score));
}

std::string recordsFileBytes(int32_t clear_lv, int32_t hi_score)
{
    return decimal(clear_lv) + "\r\n" + decimal(hi_score) + "\r\n";
}

std::string summaryFileBytes(int32_t clear_lv, int32_t hi_score)
{
    return std::string(texts::summaryLevelLabel) + decimal(clear_lv) + "\r\n"
        + texts::summaryScoreLabel + decimal(hi_score) + "\r\n";
}
