#include "app/error_report.h"
#include "app/text.h"
#include "app/unit1.h"
#include "game/game_error.h"
#include "game/game_state.h"
#include "game/history.h"
#include "game/texts.h"

#include <QFile>
#include <chrono>
#include <ctime>

namespace {

std::function<int64_t()> testClock;

} // namespace

void setAnswerClockForTesting(std::function<int64_t()> clock)
{
    testClock = std::move(clock);
}

// The game's line in the history. The counts are read off what each frame
// left in phase and what each right answer judged, so the tick stays as it
// is; the append comes after the frame, never inside it.

void TForm1::runFrame()
{
    const Image::Held frame(*cg);
    inkey_l->releaseBlink();
    ErrorReport::runTimerHandler([this] { Timer1Timer(Timer1); });
    ErrorReport::runTimerHandler([this] { afterFrame(); });
}

// name.dat, or what --words named: a shipped list by its name, a word source
// by its file's name without its folder.
std::string TForm1::wordListName() const
{
    const std::string &chosen = options_.words;
    if (chosen.empty())
        return "name.dat";
    const size_t slash = chosen.rfind('/');
    return slash == std::string::npos ? chosen : chosen.substr(slash + 1);
}

void TForm1::afterFrame()
{
    ++frames_;
    // Only the new word's frame leaves 2, and only a first "MISS" frame 71.
    if (phase == 2) {
        wordFirstFrame_ = frames_;
        answers_.offer(utf8(shownWord()), utf8(word), answerNow());
    } else if (phase == 71) {
        tally_.missed = add32(tally_.missed, 1);
    }
    // A word still open when a banner takes the field was not answered: the
    // time bar ran out on it, or the level's end dropped it.
    if (answers_.open() && !input_on) {
        if (phase == 71)
            answers_.timeout();
        else
            answers_.cut();
    }
    // A right answer counts once its "COOL!!" shows: a second RETURN before
    // this frame, or the level's end, can take its banner away.
    if (phase == 101 && pendingRight_) {
        tally_.right = add32(tally_.right, 1);
        tally_.letters = add32(tally_.letters, pendingRight_->letters);
        tally_.answerFrames += pendingRight_->frames;
        tally_.keys = add32(tally_.keys, pendingRight_->keys);
    }
    pendingRight_.reset();
    describeField();
    if (historyWritten_)
        return;
    if (phase >= 301 && phase <= 319)
        writeHistory(GameEnd::gameover);
    else if (phase == 401)
        writeHistory(GameEnd::clear);
}

// Timed by frames, not by the clock: the frames from the word's first to
// the one before the RETURN. A second right judgment before the next frame
// (an empty box against the emptied word) shows no banner of its own.
void TForm1::noteRightAnswer()
{
    if (!pendingRight_)
        pendingRight_ = PendingRight{static_cast<int32_t>(word.size()), frames_ - wordFirstFrame_,
                                     answers_.keysTyped()};
}

void TForm1::recordClosedGame()
{
    if (historyWritten_ || key_l->caption() == texts::pushReturnKey)
        return;
    // Reported at once: the close goes on after the box.
    ErrorReport::runHandler([this] { writeHistory(GameEnd::closed); });
}

void TForm1::writeHistory(GameEnd outcome)
{
    // One attempt a game: a failure is reported once.
    historyWritten_ = true;
    PlayedGame game;
    game.ended = isoLocalTime(std::time(nullptr));
    game.pace = options_.pace->name;
    game.calm = options_.calm;
    game.words = wordListName();
    game.outcome = outcome;
    // "CLEAR!!" holds lv at 11; the tenth level was the last one played.
    game.level = outcome == GameEnd::clear ? 10 : my.lv;
    game.score = my.score;
    game.right = tally_.right;
    game.missed = tally_.missed;
    game.letters = tally_.letters;
    // Every frame lasts the pace's period: the game asks for no shorter one.
    game.answerMs = meanAnswerMs(tally_.answerFrames, tally_.right, options_.pace->period);
    game.keys = tally_.keys;

    // The answers follow the game's line, so that the line they join is there.
    answers_.cut();
    const std::string path = historyPath(places().player);
    const int code = appendHistory(path, historyLine(game));
    const std::string answersFile = answersPath(places().player);
    const int answersCode = answers_.answers().empty() ? 0 : appendAnswers(answersFile, answers_.lines(game.ended));
    std::string report;
    for (const auto &[file, failed] : {std::make_pair(path, code), std::make_pair(answersFile, answersCode)}) {
        if (failed == 0)
            continue;
        if (!report.empty())
            report += "\r\n";
        report += toCp932(QStringLiteral("成績を記録できません（%1）: ").arg(QFile::decodeName(file.c_str())))
            + ioErrorMessage(failed);
    }
    if (!report.empty())
        throw GameError(report);
}

int64_t TForm1::answerNow()
{
    if (testClock)
        return testClock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string TForm1::utf8(const std::string &cp932) const
{
    return toUnicode(cp932).toStdString();
}

// Keys of the title screen, the banners and the game's end find no word
// open, and are kept nowhere.
void TForm1::noteTyped(std::string_view key)
{
    answers_.key(key, answerNow());
}

void TForm1::describeField()
{
    enum Kind { none, offered, miss, cool, nextLevel, gameOver, clear };
    const Kind kind = phase >= 2 && phase <= 70 && !word.empty() ? offered
        : phase >= 71 && phase <= 78                              ? miss
        : phase >= 101 && phase <= 109                            ? cool
        : phase >= 201 && phase <= 219                            ? nextLevel
        : phase >= 300 && phase <= 319                            ? gameOver
        : phase >= 401                                            ? clear
                                                                  : none;
    // Told only when it changes, and worked out only then: a screen reader
    // speaks each change, and the frame pays for none.
    const std::string &shown = kind == offered ? word : std::string();
    const int32_t points = kind == cool ? point : 0;
    if (kind == none || (kind == fieldKind_ && shown == fieldWord_ && points == fieldPoints_))
        return;
    fieldKind_ = kind;
    fieldWord_ = shown;
    fieldPoints_ = points;
    static const char *const banners[] = {"", "", "MISS", "COOL!! +%1", "NEXT LEVEL!!", "GAMEOVER!!", "CLEAR!!"};
    QString text = QString::fromLatin1(banners[kind]);
    if (kind == offered) {
        text = toUnicode(shownWord());
        if (shownWord() != word)
            text += QStringLiteral("（%1）").arg(toUnicode(word));
    } else if (kind == cool) {
        text = text.arg(point);
    }
    cg->setAccessibleDescription(text);
}

// What the box held, as the player saw it.
void TForm1::noteJudgment(bool right)
{
    answers_.judge(right, inkey_l->QLineEdit::text().toStdString(), answerNow());
}
