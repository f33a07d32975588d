#include "game/records.h"

#include "game/files.h"
#include "game/game_error.h"
#include "game/text_reader.h"
#include "game/texts.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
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
    if (const int err = readToEnd(fd, bytes); err != 0) {
        ::close(fd);
        fail(err);
    }
    return bytes;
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

// A save's temporary file: its target's name, this and six random
// characters, made with O_EXCL, so that two games saving at once never share
// one. Earlier versions used the fixed name target + ".tmp".
constexpr char temporaryInfix[] = ".uchikomi-save-";
constexpr size_t temporaryRandom = 6;

// A temporary file is a leftover only when no save holds its lock and it is
// older than any save takes: a save locks its file just after making it, and
// earlier versions took no lock at all.
constexpr time_t temporaryStale = 60;

// A save waits this long at most for another game's save of the same file.
constexpr int lockWaitMs = 5000;

// Writes the bytes to a temporary file of its own beside target and renames
// it over target, so a failure on the way leaves the old file whole. The
// temporary file is locked from its making until it is gone, which tells a
// live save from a leftover. Returns 0, an errno, or noTemporary when no
// temporary file can be made beside it.
int replaceWhole(const std::string &target, mode_t mode, const std::string &bytes)
{
    std::string temporary = target + temporaryInfix + std::string(temporaryRandom, 'X');
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A folder that takes no new file. A full disk is no such case:
        // writing in place then would tear the records.
        if (err == EACCES || err == EPERM || err == EROFS || err == ENAMETOOLONG || err == EEXIST)
            return noTemporary;
        return err;
    }
    ::flock(fd, LOCK_EX);
    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (err == 0 && ::fchmod(fd, mode & 07777) != 0)
        err = errno;
    if (err == 0 && ::rename(temporary.c_str(), target.c_str()) != 0)
        err = errno;
    if (err != 0)
        ::unlink(temporary.c_str());
    // Closed last: its lock stays until the name is gone.
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err;
}

std::string folderOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isLeftoverName(const std::string &name, const std::string &base)
{
    const std::string prefix = base + temporaryInfix;
    return name.size() == prefix.size() + temporaryRandom && name.compare(0, prefix.size(), prefix) == 0;
}

// The fixed name of earlier versions may be a player's own file: it is a
// leftover only when it holds what a save of either file begins with.
bool heldBySave(int fd)
{
    char bytes[64];
    const ssize_t n = ::pread(fd, bytes, sizeof bytes, 0);
    if (n < 0 || n == static_cast<ssize_t>(sizeof bytes))
        return false;
    const std::string held(bytes, static_cast<size_t>(n));
    if (held.find_first_not_of("0123456789-\r\n") == std::string::npos)
        return true;
    // The summary's first words, "最高ＬＶ：", or as much of them as was written.
    const std::string summary = summaryFileBytes(0, 0).substr(0, 10);
    return summary.compare(0, held.size(), held, 0, summary.size()) == 0;
}

// Removes the temporary files of saves of target that were cut short (the
// game killed, the machine stopped). Called while this save holds target's
// lock, so no other save of target by this version runs but one that waited
// for it in vain; a temporary file is a leftover only when its own lock is
// free as well and it is old. Nothing else is touched.
void removeLeftovers(const std::string &target)
{
    const std::string folder = folderOf(target);
    const std::string base = nameOf(target);
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    const time_t now = ::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool current = isLeftoverName(name, base);
        if (!current && name != base + ".tmp")
            continue;
        const std::string path = folder + '/' + name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat held;
        struct stat named;
        const bool stale = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode)
            && held.st_mtime < now - temporaryStale && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::lstat(path.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev
            && (current || heldBySave(fd));
        if (stale)
            ::unlink(path.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

// Waits for another game's save of the same file to end. False when the lock
// is not given up in time: the save then goes ahead without it, as its
// temporary file is its own all the same.
bool lockTarget(int fd)
{
    for (int waited = 0; waited <= lockWaitMs; waited += 10) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EWOULDBLOCK && errno != EINTR)
            return false;
        ::usleep(10000);
    }
    return false;
}

// Opens the file to save without emptying it: this fails where the game's
// emptying open fails (no access, a folder of that name, no such folder) and
// keeps the old bytes until the new ones are safely on disk. O_NONBLOCK keeps
// the open from waiting for a reader of a pipe; a plain file ignores it.
// Returns -1 with errno set when it cannot be opened.
int openTarget(const std::string &path)
{
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
}

// A link that leads nowhere a file can be made (its folder is missing, or a
// loop): the records take its place as a plain file instead.
bool isUnfollowableLink(const std::string &path, int openErrno)
{
    struct stat st;
    return (openErrno == ENOENT || openErrno == ELOOP || openErrno == ENOTDIR)
        && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file opened for its save. fd is -1 for a link that cannot be followed,
// whose place a plain file takes; locked when this save has its turn.
struct SaveTarget {
    int fd = -1;
    bool locked = false;
};

// Opens the file to save and waits for its turn. Throws when it cannot be
// opened, or is no plain file.
SaveTarget openForSave(const std::string &path)
{
    SaveTarget target;
    target.fd = openTarget(path);
    if (target.fd < 0) {
        if (!isUnfollowableLink(path, errno))
            throw IoError(fileNotOpen);
        return target;
    }
    // Another game's save may rename a new file into place while this one
    // waits for its lock: then that file is the one to lock.
    for (int attempt = 0;; ++attempt) {
        target.locked = lockTarget(target.fd);
        struct stat held;
        struct stat named;
        const bool same = ::fstat(target.fd, &held) == 0 && ::stat(path.c_str(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev;
        if (!target.locked || same)
            break;
        ::close(target.fd);
        target.locked = false;
        target.fd = attempt < 8 ? openTarget(path) : -1;
        if (target.fd < 0)
            throw IoError(fileNotOpen);
    }
    // Only a plain file holds records: a pipe or a device fails as the open would.
    struct stat st;
    if (::fstat(target.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(target.fd);
        throw IoError(fileNotOpen);
    }
    return target;
}

// Writes the bytes in place of the file path names, which target has open.
// Returns 0 or an errno; target stays open.
int replaceFile(const std::string &path, const SaveTarget &target, const std::string &bytes)
{
    if (target.fd < 0) {
        const int err = replaceWhole(path, newFileMode(), bytes);
        return err == noTemporary ? -fileNotOpen : err;
    }
    struct stat st;
    if (::fstat(target.fd, &st) != 0)
        return errno;
    // Replace the file a link points to, so that the link stays.
    char *real = ::realpath(path.c_str(), nullptr);
    const std::string file = real ? real : path;
    std::free(real);
    // Leftovers are looked for in the game's own folder only, never in the
    // folder a link leads to.
    char *folder = ::realpath(folderOf(path).c_str(), nullptr);
    const bool ownFolder = folder && folderOf(file) == folder;
    std::free(folder);
    if (target.locked && ownFolder)
        removeLeftovers(file);
    int err = replaceWhole(file, st.st_mode, bytes);
    if (err == noTemporary) {
        // Nowhere to put a temporary file: write in place, as the file
        // itself is writable.
        if (::ftruncate(target.fd, 0) != 0)
            err = errno;
        else
            err = writeAll(target.fd, bytes);
    }
    return err;
}

// Closes what openForSave opened; a failed close after a write in place is
// that write's failure.
int closeSaved(const SaveTarget &target, int err)
{
    if (target.fd >= 0 && ::close(target.fd) != 0 && err == 0)
        return errno;
    return err;
}

void throwSaveError(int err)
{
    if (err == -fileNotOpen)
        throw IoError(fileNotOpen);
    if (err != 0)
        fail(err);
}

void writeFile(const std::string &path, const std::string &bytes)
{
    const SaveTarget target = openForSave(path);
    throwSaveError(closeSaved(target, replaceFile(path, target, bytes)));
}

// Moves an unread records file aside under a name no file has yet. Returns
// that name, or an empty text when the file is gone already.
std::string moveAside(const std::string &path)
{
    const std::string folder = folderOf(path);
    const std::string first = unreadRecordsName(::time(nullptr));
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? first : first + '-' + std::to_string(n);
        const std::string aside = folder + '/' + name;
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return name;
        int err = errno;
        if (err == EINVAL || err == ENOSYS) {
            // A file system that cannot refuse to replace: look first.
            struct stat st;
            if (::lstat(aside.c_str(), &st) == 0)
                continue;
            if (::rename(path.c_str(), aside.c_str()) == 0)
                return name;
            err = errno;
        }
        if (err == ENOENT)
            return {};
        // A folder that takes no change: the file stays as it is, and the
        // save fails as one that cannot open its file does.
        if (err == EACCES || err == EPERM || err == EROFS)
            throw IoError(fileNotOpen);
        if (err != EEXIST)
            fail(err);
    }
    fail(EEXIST);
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

void loadRecords(const std::string &folder, int32_t &clear_lv, int32_t &hi_score, RecordsFile *found)
{
    const std::string path = joinPath(folder, "\\dat\\my.dat");
    // A plain file (or a link to one) that fails to open or read holds
    // records nobody has seen; anything else holds none.
    struct stat st;
    const RecordsFile seen = ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? RecordsFile::unread
                                                                                  : RecordsFile::absent;
    if (found)
        *found = seen;
    const int fd = openForReading(path);
    const std::string bytes = readAll(fd);
    if (found)
        *found = RecordsFile::read;
    closeAndTest(fd, readRecords(bytes, clear_lv, hi_score));
}

void loadRecordsAndWords(const std::string &folder, const std::string &wordsFolder, int32_t &clear_lv,
                         int32_t &hi_score, std::string (&list)[wordCount], RecordsFile *found)
{
    loadRecords(folder, clear_lv, hi_score, found);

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

std::string saveRecords(const std::string &folder, int32_t clear_lv, int32_t hi_score, RecordsFile *found)
{
    // No folder, no records: a relative path would land wherever the game
    // was started from.
    if (folder.empty())
        throw IoError(fileNotOpen);
    const FileSizeSignalIgnored noSignal;
    const std::string records = joinPath(folder, "\\dat\\my.dat");
    std::string movedTo;
    if (found && *found != RecordsFile::read) {
        // The start read no records here: what is there now (a file it could
        // not read, or one made or linked to since) was never read either.
        struct stat st;
        if (::stat(records.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            movedTo = moveAside(records);
        *found = RecordsFile::read;
    }
    // The summary is written in the records file's turn, so that after two
    // saves at once both files come from the same one.
    const SaveTarget target = openForSave(records);
    const int err = replaceFile(records, target, recordsFileBytes(clear_lv, hi_score));
    if (err != 0)
        throwSaveError(closeSaved(target, err));
    try {
        writeFile(joinPath(folder, summaryFileName), summaryFileBytes(clear_lv, hi_score));
    } catch (...) {
        closeSaved(target, 0);
        throw;
    }
    throwSaveError(closeSaved(target, 0));
    return movedTo;
}

namespace {

std::string stamped(const char *name, time_t when)
{
    struct tm local = {};
    ::localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return name + std::string(stamp);
}

} // namespace

std::string unreadRecordsName(time_t when)
{
    return stamped("my.dat.unread-", when);
}

std::string beforeResetName(time_t when)
{
    return stamped("my.dat.before-reset-", when);
}

std::string keepRecordsBeforeReset(const std::string &folder)
{
    if (folder.empty())
        return {};
    const std::string path = joinPath(folder, "\\dat\\my.dat");
    // O_NONBLOCK: a pipe in the file's place is not waited on, and not kept.
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0)
        return {};
    struct stat st;
    std::string bytes;
    if (::fstat(in, &st) == 0 && S_ISREG(st.st_mode))
        bytes = readAll(in);
    ::close(in);
    if (bytes.empty())
        return {};
    const FileSizeSignalIgnored signalIgnored;
    const std::string first = beforeResetName(::time(nullptr));
    for (int n = 1; n < 100; ++n) {
        const std::string name = n == 1 ? first : first + '-' + std::to_string(n);
        const std::string kept = folderOf(path) + '/' + name;
        const int out = ::open(kept.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 0666);
        if (out < 0 && errno == EEXIST)
            continue;
        if (out < 0)
            throw IoError(fileNotOpen);
        int err = writeAll(out, bytes);
        if (err == 0 && ::fsync(out) != 0)
            err = errno;
        if (::close(out) != 0 && err == 0)
            err = errno;
        if (err != 0) {
            ::unlink(kept.c_str());
            throw IoError(ioCodeFromErrno(err));
        }
        return name;
    }
    throw IoError(fileNotOpen);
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
