#include "game/history.h"

#include "game/game_error.h"
#include "game/records.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const char *const historyHeader = "ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms";

namespace {

// Reported as the records' save reports a file that does not open.
constexpr int fileNotOpen = 103;

constexpr size_t fieldCount = 11;
// No game's line is shorter: its time alone takes 20 bytes.
constexpr size_t shortestGameLine = 40;
constexpr char replacement[] = "\xEF\xBF\xBD";
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// The length of the valid UTF-8 sequence at the start of s, 0 for none.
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

// C0 and C1 controls and DEL: a name holding one cannot be shown as it is.
bool isControl(std::string_view sequence)
{
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1)
        return lead < 0x20 || lead == 0x7F;
    return lead == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

std::string printableName(std::string_view name)
{
    std::string out;
    while (!name.empty()) {
        const size_t n = sequenceLength(name);
        if (n == 0 || isControl(name.substr(0, n)))
            out += replacement;
        else
            out.append(name.substr(0, n));
        name.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

bool isPrintableName(std::string_view name)
{
    while (!name.empty()) {
        const size_t n = sequenceLength(name);
        if (n == 0 || isControl(name.substr(0, n)))
            return false;
        name.remove_prefix(n);
    }
    return true;
}

// Quoted only where the field needs it.
std::string csvField(const std::string &text)
{
    if (text.find_first_of(",\"") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

// The fields of one line: views of the line, or for a quoted field of its
// text with the quotes taken away.
struct Fields {
    std::array<std::string_view, fieldCount> at;
    std::array<std::string, fieldCount> unquoted;
    size_t count = 0;
};

// RFC 4180 fields of one line; false when its quoting is broken or it has
// more fields than a game.
bool splitFields(std::string_view line, Fields &fields)
{
    size_t at = 0;
    for (;;) {
        if (fields.count == fieldCount)
            return false;
        const size_t n = fields.count++;
        if (at < line.size() && line[at] == '"') {
            std::string &text = fields.unquoted[n];
            ++at;
            for (;;) {
                if (at >= line.size())
                    return false;
                if (line[at] == '"') {
                    if (at + 1 < line.size() && line[at + 1] == '"') {
                        text += '"';
                        at += 2;
                        continue;
                    }
                    ++at;
                    break;
                }
                text += line[at++];
            }
            if (at < line.size() && line[at] != ',')
                return false;
            fields.at[n] = text;
        } else {
            const size_t end = std::min(line.find(',', at), line.size());
            fields.at[n] = line.substr(at, end - at);
            if (fields.at[n].find('"') != std::string_view::npos)
                return false;
            at = end;
        }
        if (at >= line.size())
            return true;
        ++at; // the comma
    }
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

// YYYY-MM-DDTHH:MM:SS followed by Z or an offset +HH:MM or -HH:MM.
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

// 0 to 2147483647, decimal digits only.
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

bool readOutcome(std::string_view text, GameEnd &outcome)
{
    for (const GameEnd o : {GameEnd::gameover, GameEnd::clear, GameEnd::closed}) {
        if (text == outcomeName(o)) {
            outcome = o;
            return true;
        }
    }
    return false;
}

} // namespace

std::string historyPath(const std::string &playerFolder)
{
    // No folder, no history: a relative path would follow the folder the
    // game was started from.
    if (playerFolder.empty())
        return {};
    return joinPath(playerFolder, "\\dat\\history.csv");
}

const char *outcomeName(GameEnd outcome)
{
    switch (outcome) {
    case GameEnd::gameover:
        return "gameover";
    case GameEnd::clear:
        return "clear";
    case GameEnd::closed:
        break;
    }
    return "closed";
}

bool operator==(const PlayedGame &a, const PlayedGame &b)
{
    return a.ended == b.ended && a.pace == b.pace && a.calm == b.calm && a.words == b.words
        && a.outcome == b.outcome && a.level == b.level && a.score == b.score && a.right == b.right
        && a.missed == b.missed && a.letters == b.letters && a.answerMs == b.answerMs;
}

std::string historyLine(const PlayedGame &game)
{
    std::string line = csvField(game.ended) + ',' + csvField(game.pace) + ',' + (game.calm ? "1" : "0") + ','
        + csvField(printableName(game.words)) + ',' + outcomeName(game.outcome);
    for (const int32_t n : {game.level, game.score, game.right, game.missed, game.letters})
        line += ',' + std::to_string(n);
    line += ',';
    if (game.answerMs != noAnswerTime)
        line += std::to_string(game.answerMs);
    return line + '\n';
}

bool readHistoryLine(std::string_view line, PlayedGame &game)
{
    Fields fields;
    if (!splitFields(line, fields) || fields.count != fieldCount)
        return false;
    const auto &f = fields.at;
    PlayedGame g;
    if (!isTime(f[0]))
        return false;
    g.ended = f[0];
    if (f[1] != "easy" && f[1] != "normal" && f[1] != "hard" && f[1] != "arcade")
        return false;
    g.pace = f[1];
    if (f[2] != "0" && f[2] != "1")
        return false;
    g.calm = f[2] == "1";
    if (!isPrintableName(f[3]))
        return false;
    g.words = f[3];
    if (!readOutcome(f[4], g.outcome) || !readCount(f[5], g.level) || !readCount(f[6], g.score)
        || !readCount(f[7], g.right) || !readCount(f[8], g.missed) || !readCount(f[9], g.letters))
        return false;
    // A clear is the tenth level won.
    if (g.level < 1 || g.level > 10 || (g.outcome == GameEnd::clear && g.level != 10))
        return false;
    // The mean time is there exactly when something was answered right.
    if (f[10].empty() != (g.right == 0))
        return false;
    if (g.right > 0 && !readCount(f[10], g.answerMs))
        return false;
    game = std::move(g);
    return true;
}

History readHistory(std::string_view bytes)
{
    History history;
    if (bytes.substr(0, byteOrderMark.size()) == byteOrderMark)
        bytes.remove_prefix(byteOrderMark.size());
    // Room for as many games as the bytes can hold: blank lines hold none.
    history.games.reserve(bytes.size() / shortestGameLine);
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        if (end == std::string_view::npos) {
            ++history.skipped; // cut short
            break;
        }
        std::string_view line = bytes.substr(0, end);
        bytes.remove_prefix(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty() || line == historyHeader)
            continue;
        PlayedGame game;
        if (readHistoryLine(line, game))
            history.games.push_back(std::move(game));
        else
            ++history.skipped;
    }
    return history;
}

std::string historyAppendBytes(bool fileEmpty, bool endsWithLineEnd, const std::string &line)
{
    if (fileEmpty)
        return historyHeader + ('\n' + line);
    // A line cut in its last field could still read as a game, with a
    // number cut short. A quote after it leaves it too few fields or a
    // broken last one: it never reads as one.
    return endsWithLineEnd ? line : "\"\n" + line;
}

int appendHistory(const std::string &path, const std::string &line)
{
    // Anything but a plain file stays unopened: a pipe's reader would take
    // the line, and a device may never end.
    struct stat st;
    if (path.empty() || (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
        return fileNotOpen;
    // O_NONBLOCK: should a pipe take the file's place meanwhile, the open
    // does not wait for its reader.
    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0)
        return fileNotOpen;
    char last = '\n';
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || (st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) != 1)) {
        ::close(fd);
        return fileNotOpen;
    }
    const std::string bytes = historyAppendBytes(st.st_size == 0, last == '\n', line);

    // Past the file-size limit the write fails with EFBIG instead of the
    // signal ending the game.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous);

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
    // A part of the line that the disk took is taken back, when nothing
    // else came after it, so that no half line stays behind. Should that
    // fail as well, the next append ends the cut line first.
    struct stat now;
    if (err != 0 && written > 0 && ::fstat(fd, &now) == 0
        && now.st_size == st.st_size + static_cast<off_t>(written)) {
        [[maybe_unused]] const int takenBack = ::ftruncate(fd, st.st_size);
    }
    ::sigaction(SIGXFSZ, &previous, nullptr);

    if (err == 0 && ::fsync(fd) != 0)
        err = errno;
    if (::close(fd) != 0 && err == 0)
        err = errno;
    return err == 0 ? 0 : ioCodeFromErrno(err);
}

std::string isoLocalTime(std::time_t when)
{
    std::tm local = {};
    localtime_r(&when, &local);
    const long east = local.tm_gmtoff / 60;
    const int minutes = static_cast<int>((east < 0 ? -east : east) % (24 * 60));
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  east < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

int32_t meanAnswerMs(int64_t answerFrames, int32_t right, int period)
{
    if (right <= 0)
        return noAnswerTime;
    const int64_t total = answerFrames * period;
    const int64_t mean = (2 * total + right) / (2 * static_cast<int64_t>(right));
    return mean > INT32_MAX ? INT32_MAX : static_cast<int32_t>(mean);
}
