// What keeping the answers costs play: a word's first frame, a key and a
// RETURN each hand the recorder a little, against one frame tick of the
// same game on the offscreen surface, timed in this run. And what reaches
// the disk while the game is played: nothing, until it ends.
//
//   bench_answers        prints "figure<TAB>values" lines for run_bench.sh

#include "app/text.h"
#include "batch_timing.h"
#include "game/answers.h"
#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // A game played as a player would: answered after a few frames, keys
    // through the edit box, for 3000 frames.
    StartedGame game;
    randomGen.seed = 20261218u;
    std::vector<double> frames;
    QElapsedTimer clock;
    int64_t written = 0;
    for (int i = 0; i < 3000; ++i) {
        if (phase == 6) {
            for (const char c : word)
                QTest::keyClick(game.form->inkey_l, c);
            QTest::keyClick(game.form->inkey_l, Qt::Key_Return);
        }
        my.time = 30; // the level never ends: every frame is one of play
        clock.start();
        game.form->runFrame();
        frames.push_back(static_cast<double>(clock.nsecsElapsed()));
        written = std::max<int64_t>(written, QFileInfo(game.folder.file("dat/answers.csv")).size());
    }
    const size_t answered = game.form->answers().answers().size();
    const auto frame = spread(frames);

    // The recorder's own part of each, as the form hands it over: a word's
    // first frame converts the word and its reading to UTF-8.
    const std::string shown = sjis("東京"), target = sjis("とうきょう");
    AnswerRecorder recorder;
    recorder.startGame(0);
    int64_t now = 0;
    const auto offer = nanosecondsEach(100, [&] {
        for (int i = 0; i < 100; ++i) {
            recorder.offer(toUnicode(shown).toStdString(), toUnicode(target).toStdString(), ++now);
            if (recorder.answers().size() > 400)
                recorder.startGame(now);
        }
    });
    recorder.offer("cat", "cat", ++now);
    const auto key = nanosecondsEach(100, [&] {
        for (int i = 0; i < 100; ++i)
            recorder.key("a", ++now);
        recorder.offer("cat", "cat", ++now);
    });
    const auto judge = nanosecondsEach(100, [&] {
        for (int i = 0; i < 100; ++i) {
            recorder.offer("cat", "cat", ++now);
            recorder.judge(true, "cat", ++now);
        }
        recorder.startGame(now);
    });

    std::printf("answers_frame\t%.0f\t%.0f\n", frame.first, frame.second);
    std::printf("answers_offer\t%.1f\t%.1f\n", offer.first, offer.second);
    std::printf("answers_key\t%.1f\t%.1f\n", key.first, key.second);
    std::printf("answers_judge\t%.1f\t%.1f\n", judge.first, judge.second);
    std::printf("answers_play\t%zu\t%lld\n", answered, static_cast<long long>(written));
    return answered > 0 ? 0 : 1;
}
