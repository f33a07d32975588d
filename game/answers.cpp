/*
 * Records each word offered in a game, with the keys pressed for it and how it ended, and turns
 * such answers into CSV lines and back. startGame sets the clock's base, offer opens an answer,
 * key adds to it, and judge, timeout or cut closes it; what comes while none is open is ignored.
 * lines then stamps the answers with the game they belong to, ready for appendAnswers. Reading
 * goes through readAnswerLine, which refuses a line whose fields do not fit together.
 */
#include "game/answers.h"

#include "game/csv.h"
#include "game/records.h"

#include <climits>

// The column order is also the order answerLine writes and the indexes readAnswerLine uses; change
// them together, with fieldCount.
const char *const answersHeader = "game,word,target,outcome,shown_ms,answer_ms,keys,key_ms,typed";

namespace {

constexpr size_t fieldCount = 9;

// Only outcomes listed here can be read back; a new one also needs a case in outcomeName, which
// otherwise calls it "cut".
constexpr AnswerOutcome outcomes[] = {AnswerOutcome::right, AnswerOutcome::wrong, AnswerOutcome::timeout, AnswerOutcome::cut};

bool readOutcome(std::string_view text, AnswerOutcome &outcome)
{
    for (const AnswerOutcome o : outcomes) {
        if (text == outcomeName(o)) {
            outcome = o;
            return true;
        }
    }
    return false;
}

bool answered(AnswerOutcome outcome)
{
    return outcome == AnswerOutcome::right || outcome == AnswerOutcome::wrong;
}

// Items separated by one blank, none empty.
std::vector<std::string_view> items(std::string_view text)
{
    std::vector<std::string_view> out;
    // No text means no items, not one empty item, so an answer without keys reads back as such.
    if (text.empty())
        return out;
    for (;;) {
        const size_t blank = text.find(' ');
        out.push_back(text.substr(0, blank));
        if (blank == std::string_view::npos)
            return out;
        text.remove_prefix(blank + 1);
    }
}

// A key's name: one character, BS or SP.
bool isKeyName(std::string_view key)
{
    if (key == backspaceKey || key == blankKey)
        return true;
    // A bare blank is refused because blanks separate the keys in their field.
    return !key.empty() && key != " " && csv::sequenceLength(key) == key.size() && csv::isPrintable(key);
}

// A clock that steps back gives 0, and a span beyond the 32-bit range, almost 25 days, stays at
// the maximum.
int32_t clampedMs(int64_t ms)
{
    return ms < 0 ? 0 : ms > INT32_MAX ? INT32_MAX : static_cast<int32_t>(ms);
}

} // namespace

std::string answersPath(const std::string &playerFolder)
{
    if (playerFolder.empty())
        return {};
    return joinPath(playerFolder, "\\dat\\answers.csv");
}

const char *outcomeName(AnswerOutcome outcome)
{
    switch (outcome) {
    case AnswerOutcome::right:
        return "right";
    case AnswerOutcome::wrong:
        return "wrong";
    case AnswerOutcome::timeout:
        return "timeout";
    case AnswerOutcome::cut:
        break;
    }
    return "cut";
}

bool operator==(const KeyPress &a, const KeyPress &b)
{
    return a.key == b.key && a.ms == b.ms;
}

bool operator==(const Answer &a, const Answer &b)
{
    return a.game == b.game && a.word == b.word && a.target == b.target && a.outcome == b.outcome
        && a.shownMs == b.shownMs && a.answerMs == b.answerMs && a.keys == b.keys && a.typed == b.typed;
}

std::string answerLine(const Answer &answer)
{
    // Two lists kept in step, item by item: keys "n e BS" with times "120 250 400" means e came at
    // 250 ms.
    std::string keys, times;
    for (const KeyPress &press : answer.keys) {
        if (!keys.empty())
            keys += ' ';
        // A key that cannot be written as one character is written as one that
        // says so.
        keys += isKeyName(press.key) ? press.key : csv::printable("\x01");
        if (!times.empty())
            times += ' ';
        times += std::to_string(press.ms);
    }
    std::string line = csv::field(answer.game) + ',' + csv::field(csv::printable(answer.word)) + ','
        + csv::field(csv::printable(answer.target)) + ',' + outcomeName(answer.outcome) + ','
        + std::to_string(answer.shownMs) + ',';
    if (answered(answer.outcome) && answer.answerMs != notAnswered)
        line += std::to_string(answer.answerMs);
    line += ',' + csv::field(keys) + ',' + times + ',';
    if (answered(answer.outcome))
        line += csv::field(csv::printable(answer.typed));
    return line + '\n';
}

bool readAnswerLine(std::string_view line, Answer &answer)
{
    csv::Fields<fieldCount> fields;
    if (!csv::split(line, fields) || fields.count != fieldCount)
        return false;
    const auto &f = fields.at;
    // Filled apart and moved out only at the end, so a refused line leaves the caller's answer
    // untouched.
    Answer a;
    if (!csv::isTime(f[0]) || !csv::isPrintable(f[1]) || !csv::isPrintable(f[2]) || !csv::isPrintable(f[8])
        || !readOutcome(f[3], a.outcome) || !csv::readCount(f[4], a.shownMs))
        return false;
    a.game = f[0];
    a.word = f[1];
    a.target = f[2];
    // A time to the answer, and what was typed, only where RETURN came.
    if (answered(a.outcome) ? !csv::readCount(f[5], a.answerMs) : !f[5].empty() || !f[8].empty())
        return false;
    a.typed = f[8];
    const std::vector<std::string_view> keys = items(f[6]);
    const std::vector<std::string_view> times = items(f[7]);
    if (keys.size() != times.size())
        return false;
    a.keys.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        KeyPress press{std::string(keys[i]), 0};
        if (!isKeyName(keys[i]) || !csv::readCount(times[i], press.ms))
            return false;
        a.keys.push_back(std::move(press));
    }
    answer = std::move(a);
    return true;
}

Answers readAnswers(std::string_view bytes)
{
    Answers out;
    out.skipped = csv::forEachLine(bytes, [&](std::string_view line) {
        // The heading gets the same true as a line that was read, but adds no answer.
        if (line == answersHeader)
            return true;
        Answer answer;
        if (!readAnswerLine(line, answer))
            return false;
        out.answers.push_back(std::move(answer));
        return true;
    });
    return out;
}

int appendAnswers(const std::string &path, const std::string &lines)
{
    return csv::append(path, answersHeader, lines);
}

void AnswerRecorder::startGame(int64_t now)
{
    answers_.clear();
    gameStart_ = now;
    open_ = false;
}

void AnswerRecorder::offer(const std::string &word, const std::string &target, int64_t now)
{
    // A word still open when the next is offered ends as cut; after a verdict this does nothing.
    cut();
    Answer answer;
    answer.word = word;
    answer.target = target;
    // Counted from the game's start, while key and answer times count from shown_. With a start at
    // 1000, an offer at 4000 and a key at 4500, these are 3000 and 500.
    answer.shownMs = clampedMs(now - gameStart_);
    answers_.push_back(std::move(answer));
    shown_ = now;
    open_ = true;
}

void AnswerRecorder::key(std::string_view key, int64_t now)
{
    if (open_)
        answers_.back().keys.push_back({std::string(key), clampedMs(now - shown_)});
}

void AnswerRecorder::judge(bool right, const std::string &typed, int64_t now)
{
    // Without this a late RETURN would overwrite the time and text of an answer already closed.
    if (!open_)
        return;
    Answer &answer = answers_.back();
    answer.answerMs = clampedMs(now - shown_);
    answer.typed = typed;
    close(right ? AnswerOutcome::right : AnswerOutcome::wrong);
}

void AnswerRecorder::timeout()
{
    close(AnswerOutcome::timeout);
}

void AnswerRecorder::cut()
{
    close(AnswerOutcome::cut);
}

void AnswerRecorder::close(AnswerOutcome outcome)
{
    // The first outcome stands; open_ also guarantees that there is a last answer to write to.
    if (!open_)
        return;
    answers_.back().outcome = outcome;
    open_ = false;
}

int32_t AnswerRecorder::keysTyped() const
{
    // The count is lost once the answer is closed, so ask before judging.
    if (!open_)
        return 0;
    int32_t n = 0;
    // Backspaces are not counted, nor do they take away: n, e, BS, a gives 3.
    for (const KeyPress &press : answers_.back().keys)
        n += press.key != backspaceKey;
    return n;
}

std::string AnswerRecorder::lines(const std::string &gameEnded) const
{
    std::string out;
    // Each answer is copied, so the stamp does not change the recorder's own.
    for (Answer answer : answers_) {
        answer.game = gameEnded;
        out += answerLine(answer);
    }
    return out;
}
