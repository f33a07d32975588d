// Level 1 with the shipped words, each answered 1.2 s after it appears: the
// rules of a level at each pace, not a typing speed (the speeds each pace
// asks for are bench/pace_table.sh's, in the README). The handlers run as
// the timers would at each pace: a frame and a status update every period,
// the level clock every second. The Japanese list is typed in romaji, key by
// key, with no input method. Then whole games by a typist who improves from
// game to game, each ending in the history.

#include "game/game_state.h"
#include "game/history.h"
#include "game/romaji.h"
#include "support/test_support.h"
#include "word_list_check.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cmath>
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

// How fast and how well one game is typed.
struct Skill {
    int reactionMs;  // from the word's first frame to the first key
    int letterMs;    // for each letter after that
    int typoPerMille; // words typed wrong, in a thousand
};

// What the typist did, to hold the game's line to.
struct Typed {
    int right = 0;
    int letters = 0;
    int64_t answerFrames = 0;
    int words = 0;
    int32_t score = 0;
    int32_t lv = 0;
    int32_t phase = 0;
};

// One whole game on the folder's files, to its "GAMEOVER!!" or "CLEAR!!",
// or until the window is closed on reaching closeAtLevel; the window is
// closed in the end. An answer is typed key by key into the box, all at the
// frame it is given at; a wrong answer has an extra letter.
Typed playWholeGame(const GameFolder &folder, const Pace &pace, const Skill &skill, uint32_t seed, int closeAtLevel)
{
    BoxRecorder boxes;
    Options options;
    options.pace = &pace;
    auto form = createForm(folder, options);
    form->show();
    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    randomGen.seed = seed;
    Random typos{seed ^ 0x9E3779B9u};

    Typed typed;
    struct Answer {
        int64_t at;
        int frames;
        std::string text;
    };
    std::optional<Answer> pending;
    // A right answer counts once its "COOL!!" shows: the level clock, which
    // ticks before that frame, may end the level first.
    std::optional<std::pair<int, int>> judgedRight; // letters, frames
    int clockMs = 0;
    for (int64_t frame = 1; frame < 500 * 1000 / pace.period; ++frame) {
        form->runFrame();
        if (judgedRight && phase == 101) {
            ++typed.right;
            typed.letters += judgedRight->first;
            typed.answerFrames += judgedRight->second;
        }
        judgedRight.reset();
        if (phase >= 301 || phase == 401)
            break;
        if (my.lv >= closeAtLevel)
            break;
        if (phase == 2) {
            ++typed.words;
            const int ms = skill.reactionMs + skill.letterMs * static_cast<int>(word.size());
            const int frames = (ms + pace.period / 2) / pace.period;
            const bool typo = typos.random(1000) < skill.typoPerMille;
            pending = Answer{frame + frames, frames, typo ? word + "x" : word};
        }
        if (pending && pending->at == frame) {
            if (input_on) {
                const std::string judged = word;
                form->inkey_l->setText("");
                for (const char c : pending->text)
                    QTest::keyClick(form->inkey_l, c);
                QTest::keyClick(form->inkey_l, Qt::Key_Return);
                if (phase == 100)
                    judgedRight = std::make_pair(static_cast<int>(judged.size()), pending->frames);
            }
            pending.reset();
        }
        form->Timer3Timer(form->Timer3);
        clockMs += pace.period;
        if (clockMs >= 1000) {
            clockMs -= 1000;
            form->Timer4Timer(form->Timer4);
        }
    }
    typed.score = my.score;
    typed.lv = my.lv;
    typed.phase = phase;
    if (!form->close())
        qWarning("the window did not close");
    if (!boxes.boxes.isEmpty())
        qWarning("a box showed: %s", qPrintable(boxes.boxes.first().text));
    return typed;
}

} // namespace

class TypistTest : public QObject {
    Q_OBJECT

private slots:
    void aTypistWhoAnswersAfterOnePointTwoSecondsClearsLevelOneAtTheSlowerPaces_data();
    void aTypistWhoAnswersAfterOnePointTwoSecondsClearsLevelOneAtTheSlowerPaces();
    void aTypistWithNoInputMethodClearsLevelOneOfTheJapaneseListInRomaji();
    void anImprovingTypistsGamesGoToTheHistory();
};

void TypistTest::aTypistWhoAnswersAfterOnePointTwoSecondsClearsLevelOneAtTheSlowerPaces_data()
{
    QTest::addColumn<QString>("pace");
    QTest::addColumn<bool>("clears");
    QTest::newRow("easy") << "easy" << true;
    QTest::newRow("normal, the default") << "normal" << true;
    // A word is on offer for 1.1 s and 0.69 s: every answer comes too late.
    QTest::newRow("hard") << "hard" << false;
    QTest::newRow("arcade") << "arcade" << false;
}

void TypistTest::aTypistWhoAnswersAfterOnePointTwoSecondsClearsLevelOneAtTheSlowerPaces()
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

// Twelve games with the shipped words by a typist who gets quicker and
// makes fewer typos from game to game: ten at the normal pace, the last of
// them closed at level 3, then two at the easy pace. Each game leaves one line that says what the
// typist did; the mean answer time is the typist's own delay. With
// UCHIKOMI_TYPIST_HISTORY set, the history is kept there with the answers
// beside it (the README's pictures are drawn from them).
void TypistTest::anImprovingTypistsGamesGoToTheHistory()
{
    GameFolder folder;
    std::vector<Typed> played;
    std::vector<const Pace *> pacesPlayed;
    for (int g = 0; g < 12; ++g) {
        const bool easy = g >= 10;
        const Skill skill{420 - 15 * g, 190 - 9 * g, 300 - 26 * g};
        const Pace *pace = paceNamed(easy ? "easy" : "normal");
        played.push_back(playWholeGame(folder, *pace, skill, 7001u + 131u * static_cast<uint32_t>(g), g == 9 ? 3 : 99));
        pacesPlayed.push_back(pace);
    }

    const QByteArray bytes = folder.read("dat/history.csv");
    const History history = readHistory(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    QCOMPARE(history.skipped, 0);
    QCOMPARE(history.games.size(), played.size());
    int levelsFirst = 0, levelsLast = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        const PlayedGame &line = history.games[i];
        const Typed &t = played[i];
        const QString seen = QStringLiteral("game %1: %2").arg(i + 1).arg(QString::fromStdString(historyLine(line)).trimmed());
        qInfo("%s", qPrintable(seen));
        QCOMPARE(line.pace, std::string(pacesPlayed[i]->name));
        QCOMPARE(line.words, std::string("name.dat"));
        const GameEnd end = i == 9 ? GameEnd::closed : t.phase == 401 ? GameEnd::clear : GameEnd::gameover;
        QVERIFY2(line.outcome == end, qPrintable(seen));
        QCOMPARE(line.level, std::min(t.lv, 10));
        QCOMPARE(line.score, t.score);
        QCOMPARE(line.right, t.right);
        QCOMPARE(line.letters, t.letters);
        QCOMPARE(line.keys, t.letters); // a key a letter, none taken back
        QCOMPARE(line.answerMs, meanAnswerMs(t.answerFrames, t.right, pacesPlayed[i]->period));
        QVERIFY2(line.right + line.missed <= t.words, qPrintable(seen));
        QVERIFY2(line.missed > 0 && line.right > 10, qPrintable(seen));
        if (i < 3)
            levelsFirst += line.level;
        if (i >= 6 && i < 9)
            levelsLast += line.level;
    }
    // The typist improves, and the history shows it.
    QVERIFY2(levelsLast > levelsFirst, qPrintable(QStringLiteral("levels %1, then %2").arg(levelsFirst).arg(levelsLast)));
    QVERIFY(history.games[8].answerMs < history.games[0].answerMs);

    if (const QString keep = qEnvironmentVariable("UCHIKOMI_TYPIST_HISTORY"); !keep.isEmpty()) {
        QFile::remove(keep);
        QVERIFY(QFile::copy(folder.file("dat/history.csv"), keep));
        const QString answers = QFileInfo(keep).dir().filePath("answers.csv");
        QFile::remove(answers);
        QVERIFY(QFile::copy(folder.file("dat/answers.csv"), answers));
    }
}

QTEST_MAIN(TypistTest)
#include "test_typist.moc"
