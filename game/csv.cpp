#include "game/csv.h"

#include "game/files.h"
#include "game/game_error.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csv {

namespace {

// An append waits this long at most for another game's append.
constexpr int lockWaitMs = 5000;

constexpr char replacement[] = "\xEF\xBF\xBD";

// C0 and C1 controls and DEL: a text holding one cannot be shown as it is.
bool isControl(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

bool readDigits(std::string_view text, size_t at, size_t count, int &value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[month - 1];
}

} // namespace

size_t sequenceLength(std::string_view s)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    size_t length;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return 0;
    }
    if (s.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

bool isPrintable(std::string_view text)
{
    while (!text.empty()) {
        const size_t n = sequenceLength(text);
        if (n == 0 || isControl(text.substr(0, n)))
            return false;
        text.remove_prefix(n);
    }
    return true;
}

std::string printable(std::string_view text)
{
    std::string out;
    while (!text.empty()) {
        const size_t n = sequenceLength(text);
        if (n == 0 || isControl(text.substr(0, n)))
            out += replacement;
        else
            out.append(text.substr(0, n));
        text.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string field(std::string_view text)
{
    if (text.find_first_of(",\"") == std::string_view::npos)
        return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

bool isTime(std::string_view t)
{
    if (t.size() != 20 && t.size() != 25)
        return false;
    int year, month, day, hour, minute, second;
    if (t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':'
        || !readDigits(t, 0, 4, year) || !readDigits(t, 5, 2, month) || !readDigits(t, 8, 2, day)
        || !readDigits(t, 11, 2, hour) || !readDigits(t, 14, 2, minute) || !readDigits(t, 17, 2, second))
        return false;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return false;
    if (t.size() == 20)
        return t[19] == 'Z';
    int offsetHours, offsetMinutes;
    return (t[19] == '+' || t[19] == '-') && t[22] == ':' && readDigits(t, 20, 2, offsetHours)
        && readDigits(t, 23, 2, offsetMinutes) && offsetHours <= 23 && offsetMinutes <= 59;
}

bool readCount(std::string_view text, int32_t &value)
{
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + (c - '0');
    }
    if (v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

std::string appendBytes(std::string_view header, bool fileEmpty, bool endsWithLineEnd, const std::string &lines)
{
    if (fileEmpty)
        return std::string(header) + '\n' + lines;
    // A line cut in its last field could still read as a record, with a
    // number cut short. A quote after it leaves it too few fields or a
    // broken last one: it never reads as one.
    return endsWithLineEnd ? lines : "\"\n" + lines;
}

int append(const std::string &path, std::string_view header, const std::string &lines)
{
    // Anything but a plain file stays unopened: a pipe's reader would take
    // the lines, and a device may never end.
    struct stat st;
    if (path.empty() || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
        return fileNotOpen;
    // O_NONBLOCK: should a pipe take the file's place meanwhile, the open
    // does not wait for its reader.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return fileNotOpen;
    // Two games that end at once would both find the new file empty and
    // write the header twice: the size is read and the lines written under
    // the file's lock. A lock not given in time leaves the append to go on.
    for (int waited = 0; waited < lockWaitMs && ::flock(fd, LOCK_EX | LOCK_NB) != 0; waited += 10) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        ::usleep(10000);
    }
    char last = '\n';
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)) {
        ::close(fd);
        return fileNotOpen;
    }
    const std::string bytes = appendBytes(header, st.st_size == 0, last == '\n', lines);

    // Past the file-size limit the write fails with EFBIG instead of the
    // signal ending the game.
    const FileSizeSignalIgnored signalIgnored;

    int err = 0;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // A part of the lines that the disk took is taken back, when nothing
    // else came after it, so that no half line stays behind. Should that
    // fail as well, the next append ends the cut line first.
    struct stat now;
    if (err != 0 && written > 0 && ::fstat(fd, &now) == 0
        && now.st_size == st.st_size + static_cast<off_t>(written)) {
        [[maybe_unused]] const int takenBack = ::ftruncate(fd, st.st_size);
    }

    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err == 0 ? 0 : ioCodeFromErrno(err);
}

} // namespace csv
