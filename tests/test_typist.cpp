// Level 1 with the shipped words, played by a typist of about 60 words a
// minute: each word is answered 1.2 s after it appears. The handlers run as
// the timers would at each pace: a frame and a status update every period,
// the level clock every second. The Japanese list is typed in romaji, key by
// key, with no input method.

#include "game/game_state.h"
#include "game/romaji.h"
#include "support/test_support.h"
#include "word_list_check.h"

#include <QTest>

#include <deque>

namespace {

struct Outcome {
    int32_t phase;
    int32_t lv;
    int words;
    int right;
};

// How the typist answers: the whole word put in the box at once, or the
// keys of the guide's spelling typed one by one over the 1.2 s.
enum class Typing { Whole, Keys };

Outcome playLevelOne(const Pace &pace, uint32_t seed, const Options &list = Options(), Typing typing = Typing::Whole)
{
    GameFolder folder;
    BoxRecorder boxes;
    Options options = list;
    options.pace = &pace;
    auto form = createForm(folder, options);
    form->show();
    // Every rate the game asks for runs at the pace's period, 4 ms included.
    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    randomGen.seed = seed;

    const int answerAfter = 1200 / pace.period;
    std::deque<std::pair<int, std::string>> answers;
    std::deque<std::pair<int, char>> keys;
    Outcome outcome{0, 0, 0, 0};
    int clockMs = 0;
    for (int frame = 1; frame < 60 * 1000 / pace.period && phase < 200; ++frame) {
        const bool newWord = phase == 1;
        form->Timer1Timer(form->Timer1);
        if (newWord) {
            ++outcome.words;
            answers.emplace_back(frame + answerAfter, word);
            if (typing == Typing::Keys) {
                const std::string spelled = romaji::spell(word);
                for (size_t i = 0; i < spelled.size(); ++i)
                    keys.emplace_back(frame + static_cast<int>((i + 1) * answerAfter / (spelled.size() + 1)), spelled[i]);
            }
        }
        while (!keys.empty() && keys.front().first == frame) {
            QTest::keyClick(form->inkey_l, keys.front().second);
            keys.pop_front();
        }
        while (!answers.empty() && answers.front().first == frame) {
            if (typing == Typing::Whole)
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
    void aTypistWithNoInputMethodClearsLevelOneOfTheJapaneseListInRomaji();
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

// The shipped Japanese list, read as --words japanese reads it, at the default
// pace: each word's guide spelling typed key by key through the edit box.
void TypistTest::aTypistWithNoInputMethodClearsLevelOneOfTheJapaneseListInRomaji()
{
    Options japanese;
    japanese.words = "japanese";
    std::string messages;
    QVERIFY(readChosenWords(japanese.words, UCHIKOMI_DIST_DIR, japanese.chosenWords, messages));
    QCOMPARE(messages, std::string());
    const Outcome outcome = playLevelOne(defaultPace, 20240611u, japanese, Typing::Keys);
    const QString seen = QStringLiteral("phase %1, level %2, %3 of %4 words right")
                             .arg(outcome.phase).arg(outcome.lv).arg(outcome.right).arg(outcome.words);
    QVERIFY2(outcome.phase == 200 && outcome.lv == 2, qPrintable(seen));
    QVERIFY2(outcome.right >= 10, qPrintable(seen));
    // Every word answered in time is right: the spellings convert to the words.
    QVERIFY2(outcome.right >= outcome.words - 1, qPrintable(seen));
    qInfo("japanese, %s: %s", defaultPace.name, qPrintable(seen));
}

QTEST_MAIN(TypistTest)
#include "test_typist.moc"
