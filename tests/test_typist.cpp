// Level 1 with the shipped words, played by a typist of about 60 words a
// minute: each word is answered 1.2 s after it appears. The handlers run as
// the timers would at each pace: a frame and a status update every period,
// the level clock every second.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QTest>

#include <deque>

namespace {

struct Outcome {
    int32_t phase;
    int32_t lv;
    int words;
    int right;
};

Outcome playLevelOne(const Pace &pace, uint32_t seed)
{
    GameFolder folder;
    BoxRecorder boxes;
    Options options;
    options.pace = &pace;
    auto form = createForm(folder, options);
    form->show();
    // Every rate the game asks for runs at the pace's period, 4 ms included.
    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    randomGen.seed = seed;

    const int answerAfter = 1200 / pace.period;
    std::deque<std::pair<int, std::string>> answers;
    Outcome outcome{0, 0, 0, 0};
    int clockMs = 0;
    for (int frame = 1; frame < 60 * 1000 / pace.period && phase < 200; ++frame) {
        const bool newWord = phase == 1;
        form->Timer1Timer(form->Timer1);
        if (newWord) {
            ++outcome.words;
            answers.emplace_back(frame + answerAfter, word);
        }
        while (!answers.empty() && answers.front().first == frame) {
            form->inkey_l->setText(answers.front().second);
            QTest::keyClick(form->inkey_l, Qt::Key_Return);
            outcome.right += phase == 100;
            answers.pop_front();
        }
        form->Timer3Timer(form->Timer3);
        clockMs += pace.period;
        if (clockMs >= 1000) {
            clockMs -= 1000;
            form->Timer4Timer(form->Timer4);
        }
    }
    outcome.phase = phase;
    outcome.lv = my.lv;
    return outcome;
}

} // namespace

class TypistTest : public QObject {
    Q_OBJECT

private slots:
    void aTypistAtSixtyWordsAMinuteClearsLevelOneAtTheSlowerPaces_data();
    void aTypistAtSixtyWordsAMinuteClearsLevelOneAtTheSlowerPaces();
};

void TypistTest::aTypistAtSixtyWordsAMinuteClearsLevelOneAtTheSlowerPaces_data()
{
    QTest::addColumn<QString>("pace");
    QTest::addColumn<bool>("clears");
    QTest::newRow("easy") << "easy" << true;
    QTest::newRow("normal, the default") << "normal" << true;
    // A word is on offer for 1.1 s and 0.69 s: every answer comes too late.
    QTest::newRow("hard") << "hard" << false;
    QTest::newRow("arcade") << "arcade" << false;
}

void TypistTest::aTypistAtSixtyWordsAMinuteClearsLevelOneAtTheSlowerPaces()
{
    QFETCH(QString, pace);
    QFETCH(bool, clears);
    const Pace *chosen = paceNamed(pace.toStdString());
    QVERIFY(chosen);
    const Outcome outcome = playLevelOne(*chosen, 20240611u);
    const QString seen = QStringLiteral("phase %1, level %2, %3 of %4 words right")
                             .arg(outcome.phase).arg(outcome.lv).arg(outcome.right).arg(outcome.words);
    QVERIFY2(outcome.words >= 10, qPrintable(seen));
    if (clears) {
        // "NEXT LEVEL!!" over level 2.
        QVERIFY2(outcome.phase == 200 && outcome.lv == 2, qPrintable(seen));
        QVERIFY2(outcome.right >= 10, qPrintable(seen));
    } else {
        QVERIFY2(outcome.phase == 300 && outcome.lv == 1, qPrintable(seen));
        QVERIFY2(outcome.right < 10, qPrintable(seen));
    }
    qInfo("%s: %s", qPrintable(pace), qPrintable(seen));
}

QTEST_MAIN(TypistTest)
#include "test_typist.moc"
