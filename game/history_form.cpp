#include "app/error_report.h"
#include "app/text.h"
#include "app/unit1.h"
#include "game/game_error.h"
#include "game/game_state.h"
#include "game/history.h"
#include "game/texts.h"

#include <QFile>
#include <ctime>

// The game's line in the history. The counts are read off what each frame
// left in phase and what each right answer judged, so the tick stays as it
// is; the append comes after the frame, never inside it.

void TForm1::runFrame()
{
    const Image::Held frame(*cg);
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
    if (phase == 2)
        wordFirstFrame_ = frames_;
    else if (phase == 71)
        tally_.missed = add32(tally_.missed, 1);
    // A right answer counts once its "COOL!!" shows: a second RETURN before
    // this frame, or the level's end, can take its banner away.
    if (phase == 101 && pendingRight_) {
        tally_.right = add32(tally_.right, 1);
        tally_.letters = add32(tally_.letters, pendingRight_->letters);
        tally_.answerFrames += pendingRight_->frames;
    }
    pendingRight_.reset();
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
        pendingRight_ = PendingRight{static_cast<int32_t>(word.size()), frames_ - wordFirstFrame_};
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

    const std::string path = historyPath(places().player);
    const int code = appendHistory(path, historyLine(game));
    if (code != 0)
        throw GameError(toCp932(QStringLiteral("成績を記録できません（%1）: ").arg(QFile::decodeName(path.c_str())))
                        + ioErrorMessage(code));
}
