/*
 * Turns a played game into one CSV line and reads such lines back under strict checks. To write,
 * historyLine makes the line from a PlayedGame and appendHistory passes it to csv::append with the
 * header; isoLocalTime and meanAnswerMs work out two of the values beforehand. To read,
 * readHistory tries readHistoryLine on the lines of the whole file and keeps the games in order.
 * No changing state is shared, but writer and reader have to agree on every column.
 */
#include "game/history.h"

#include "game/csv.h"
#include "game/records.h"

#include <climits>
#include <cstdio>

// historyLine writes its values in this order and readHistoryLine picks them by position, f[0] for
// ended up to f[11] for keys, so a change of columns touches all three.
const char *const historyHeader = "ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms,keys";

namespace {

// A line of 0.2.0 has no keys; every later one has them.
constexpr size_t fieldsBeforeKeys = 11;
constexpr size_t fieldCount = 12;
// No game's line is shorter: its time alone takes 20 bytes.
constexpr size_t shortestGameLine = 40;
// The header of the games written before keys were counted.
constexpr std::string_view headerBeforeKeys = "ended,pace,calm,words,outcome,level,score,right,missed,letters,answer_ms";

// Compares with outcomeName's own texts, so the spelling read is the one written. On false,
// outcome is left as it was.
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
        && a.missed == b.missed && a.letters == b.letters && a.answerMs == b.answerMs && a.keys == b.keys;
}

std::string historyLine(const PlayedGame &game)
{
    std::string line = csv::field(game.ended) + ',' + csv::field(game.pace) + ',' + (game.calm ? "1" : "0") + ','
        + csv::field(csv::printable(game.words)) + ',' + outcomeName(game.outcome);
    for (const int32_t n : {game.level, game.score, game.right, game.missed, game.letters})
        line += ',' + std::to_string(n);
    line += ',';
    // An empty field stands for no answer time. readHistoryLine wants it empty exactly when right
    // is 0, which is how meanAnswerMs fills it.
    if (game.answerMs != noAnswerTime)
        line += std::to_string(game.answerMs);
    line += ',';
    if (game.keys != noKeyCount)
        line += std::to_string(game.keys);
    return line + '\n';
}

bool readHistoryLine(std::string_view line, PlayedGame &game)
{
    csv::Fields<fieldCount> fields;
    if (!csv::split(line, fields) || (fields.count != fieldCount && fields.count != fieldsBeforeKeys))
        return false;
    const auto &f = fields.at;
    // Filled in a local game and moved out at the end, so the caller's game is unchanged when a
    // later field is refused.
    PlayedGame g;
    if (!csv::isTime(f[0]))
        return false;
    g.ended = f[0];
    if (f[1] != "easy" && f[1] != "normal" && f[1] != "hard" && f[1] != "arcade")
        return false;
    g.pace = f[1];
    if (f[2] != "0" && f[2] != "1")
        return false;
    g.calm = f[2] == "1";
    if (!csv::isPrintable(f[3]))
        return false;
    g.words = f[3];
    if (!readOutcome(f[4], g.outcome) || !csv::readCount(f[5], g.level) || !csv::readCount(f[6], g.score)
        || !csv::readCount(f[7], g.right) || !csv::readCount(f[8], g.missed) || !csv::readCount(f[9], g.letters))
        return false;
    // A clear is the tenth level won.
    if (g.level < 1 || g.level > 10 || (g.outcome == GameEnd::clear && g.level != 10))
        return false;
    // The mean time is there exactly when something was answered right.
    if (f[10].empty() != (g.right == 0))
        return false;
    if (g.right > 0 && !csv::readCount(f[10], g.answerMs))
        return false;
    // Written with every game since keys were counted; a line without them
    // is an older game's.
    if (fields.count < fieldCount)
        g.keys = noKeyCount;
    else if (!csv::readCount(f[11], g.keys))
        return false;
    game = std::move(g);
    return true;
}

History readHistory(std::string_view bytes)
{
    History history;
    // Room for as many games as the bytes can hold: blank lines hold none.
    history.games.reserve(bytes.size() / shortestGameLine);
    // The lambda returns false only for a line to be counted as skipped. A header passes wherever
    // it stands, not just on the first line.
    history.skipped = csv::forEachLine(bytes, [&](std::string_view line) {
        if (line == historyHeader || line == headerBeforeKeys)
            return true;
        PlayedGame game;
        if (!readHistoryLine(line, game))
            return false;
        history.games.push_back(std::move(game));
        return true;
    });
    return history;
}

std::string historyAppendBytes(bool fileEmpty, bool endsWithLineEnd, const std::string &line)
{
    return csv::appendBytes(historyHeader, fileEmpty, endsWithLineEnd, line);
}

int appendHistory(const std::string &path, const std::string &line)
{
    return csv::append(path, historyHeader, line);
}

std::string isoLocalTime(std::time_t when)
{
    std::tm local = {};
    localtime_r(&when, &local);
    const long east = local.tm_gmtoff / 60;
    // The sign is printed apart, so hours and minutes come from the absolute value: an offset of
    // -12600 seconds is -210 minutes, then 210, printed as -03:30. The remainder by a day keeps
    // the hours to two digits.
    const int minutes = static_cast<int>((east < 0 ? -east : east) % (24 * 60));
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  east < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return text;
}

int32_t meanAnswerMs(int64_t answerFrames, int32_t right, int period)
{
    // Also keeps the division below from dividing by zero.
    if (right <= 0)
        return noAnswerTime;
    const int64_t total = answerFrames * period;
    // Rounds to the nearest, halves up, in whole numbers: 7 frames of 25 ms are 175 ms, and over 2
    // answers (350 + 2) / 4 gives 88 for 87.5.
    const int64_t mean = (2 * total + right) / (2 * static_cast<int64_t>(right));
    return mean > INT32_MAX ? INT32_MAX : static_cast<int32_t>(mean);
}
