// The game's line in the history: written once a game, when "GAMEOVER!!" or
// "CLEAR!!" first shows or when the window closes during play, never from
// the title screen; its counts, letters and mean answer time follow the
// frames of a scripted game; a failing append is reported once and stops
// neither play nor the close.

#include "game/game_state.h"
#include "game/history.h"
#include "support/test_support.h"

#include <QAccessible>
#include <QDir>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

namespace {

// A form on a list of one word, "cat", driven frame by frame as Timer1 drives it.
struct HistoryGame {
    GameFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;

    explicit HistoryGame(const Options &options = Options())
    {
        writeOneWordList(folder);
        form = createForm(folder, options);
        form->show();
    }

    void start(uint32_t seed = 20261216u)
    {
        QTest::keyClick(form->inkey_l, Qt::Key_Return);
        randomGen.seed = seed;
        my.time = 30;
    }

    void frame() { form->runFrame(); }
    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            frame();
    }

    // Runs frames until a new word is on the field; that frame is its first.
    void untilNewWord()
    {
        for (int i = 0; i < 200 && phase != 2; ++i)
            frame();
        QCOMPARE(phase, 2);
    }

    // Typed into the box and RETURN pressed, as a player does.
    void answer(const std::string &text)
    {
        form->inkey_l->setText(text);
        QTest::keyClick(form->inkey_l, Qt::Key_Return);
    }

    // The level clock runs out with the count as it is.
    void timeRunsOut()
    {
        my.time = 1;
        form->Timer4Timer(form->Timer4);
    }

    QByteArray bytes() const { return folder.read("dat/history.csv"); }
    History history() const
    {
        const QByteArray b = bytes();
        return readHistory(std::string_view(b.constData(), static_cast<size_t>(b.size())));
    }
};

struct Script {
    int rightFrames = 0; // summed over the right answers
    int right = 0;
    int missed = 0;
    int letters = 0;
};

// Five words: right after 10 frames, right after 20, a wrong answer, one that
// runs out, right after 5. Each answer waits for its banner to end.
Script playFiveWords(HistoryGame &game)
{
    Script s;
    const auto rightAfter = [&](int n) {
        game.untilNewWord();
        game.frames(n);
        s.letters += static_cast<int>(word.size());
        game.answer(word);
        s.rightFrames += n;
        ++s.right;
    };
    rightAfter(10);
    rightAfter(20);
    game.untilNewWord();
    game.frames(3);
    game.answer("dog");
    ++s.missed;
    game.untilNewWord();
    game.frames(69); // the word runs out and "MISS" shows
    ++s.missed;
    rightAfter(5);
    game.frames(12); // its "COOL!!" ends
    return s;
}

} // namespace

class HistoryFormTest : public QObject {
    Q_OBJECT

private slots:
    void aGameOverWritesItsCountsLettersAndAnswerTime_data();
    void aGameOverWritesItsCountsLettersAndAnswerTime();
    void aClearIsWrittenAsLevel10WithTheLevelBonusInItsScore();
    void aCloseDuringPlayWritesClosedAfterTheRecords();
    void theTitleScreenAndTheGalleryWriteNothing();
    void aRefusedCloseWritesNothingYet();
    void aFailingAppendIsReportedOnceAndStopsNeitherPlayNorTheClose();
    void aFailingAppendOnCloseStillCloses();
    void timer1RunsTheFrameAndThenTheHistory();
    void aRightAnswerCountsOncePerCoolBanner();
    void theWordsColumnNamesTheListPlayed_data();
    void theWordsColumnNamesTheListPlayed();
    void everyWordIsWrittenAfterTheGamesLineAndNoneWhilePlaying();
    void aWordWithAReadingIsKeptAsDrawnAndAsTyped();
    void onTheKanaLayoutTheKeysAreKeptAsTheKanaTheyTyped();
    void aFailingAppendOfTheAnswersIsReportedOnce();
    void aScreenReaderIsToldTheWordTheBannerAndNotTheUnseenButtons();
};

void HistoryFormTest::aGameOverWritesItsCountsLettersAndAnswerTime_data()
{
    QTest::addColumn<QString>("pace");
    QTest::addColumn<bool>("calm");
    QTest::newRow("normal") << "normal" << false;
    QTest::newRow("easy and calm") << "easy" << true;
    QTest::newRow("arcade") << "arcade" << false;
}

void HistoryFormTest::aGameOverWritesItsCountsLettersAndAnswerTime()
{
    QFETCH(QString, pace);
    QFETCH(bool, calm);

    Options options;
    options.pace = paceNamed(pace.toStdString());
    options.calm = calm;
    HistoryGame game(options);
    game.start();
    const Script s = playFiveWords(game);
    QVERIFY(game.bytes().isEmpty());

    const std::string before = isoLocalTime(std::time(nullptr));
    game.timeRunsOut();
    QCOMPARE(phase, 300);
    QVERIFY(game.bytes().isEmpty()); // not until "GAMEOVER!!" shows
    game.frame();
    const std::string after = isoLocalTime(std::time(nullptr));

    const History history = game.history();
    QCOMPARE(history.skipped, 0);
    QCOMPARE(static_cast<int>(history.games.size()), 1);
    const PlayedGame &g = history.games[0];
    QVERIFY2(g.ended >= before && g.ended <= after, g.ended.c_str());
    QCOMPARE(QString::fromStdString(g.pace), pace);
    QCOMPARE(g.calm, calm);
    QCOMPARE(g.words, std::string("name.dat"));
    QCOMPARE(g.outcome, GameEnd::gameover);
    QCOMPARE(g.level, 1);
    QCOMPARE(g.score, my.score);
    QVERIFY(my.score > 0);
    QCOMPARE(g.right, s.right);
    QCOMPARE(g.missed, s.missed);
    QCOMPARE(g.letters, s.letters);
    QCOMPARE(g.answerMs, meanAnswerMs(s.rightFrames, s.right, options.pace->period));
    QCOMPARE(g.answerMs, (35 * options.pace->period * 2 + 3) / 6);
    QCOMPARE(QByteArray(game.bytes().split('\n').first()), QByteArray(historyHeader));

    // The banner repeats, the clock runs out again, the window closes: still one line.
    const QByteArray once = game.bytes();
    game.frames(45);
    game.timeRunsOut();
    game.frames(5);
    QVERIFY(game.form->close());
    QCOMPARE(game.bytes(), once);
    QVERIFY(game.boxes.errors().isEmpty());
}

// Button2 leads to level 10; its level bonus is paid, then level 10 is won.
void HistoryFormTest::aClearIsWrittenAsLevel10WithTheLevelBonusInItsScore()
{
    HistoryGame game;
    game.start();
    game.untilNewWord();
    game.answer(word);
    game.form->Button2Click(game.form->Button2);
    game.form->Timer4Timer(game.form->Timer4);
    QCOMPARE(my.lv, 10);
    game.frames(20);
    QCOMPARE(phase, 1);
    QCOMPARE(my.score, 1500);
    my.cool = 10;
    game.timeRunsOut();
    QCOMPARE(phase, 400);
    game.frame();
    QCOMPARE(my.lv, 11);
    game.frames(10);
    QVERIFY(game.form->close());

    const History history = game.history();
    QCOMPARE(static_cast<int>(history.games.size()), 1);
    const PlayedGame &g = history.games[0];
    QCOMPARE(g.outcome, GameEnd::clear);
    QCOMPARE(g.level, 10);
    QCOMPARE(g.score, 1500);
    // The right answer's "COOL!!" never showed: the level's end took its place.
    QCOMPARE(g.right, 0);
    QCOMPARE(g.missed, 0);
}

void HistoryFormTest::aCloseDuringPlayWritesClosedAfterTheRecords()
{
    HistoryGame game;
    game.start();
    game.untilNewWord();
    game.frames(7);
    const int letters = static_cast<int>(word.size());
    game.answer(word);
    game.frames(4); // closed during "COOL!!"
    QVERIFY(game.form->close());

    QCOMPARE(game.folder.read("dat/my.dat"), QByteArray("0\r\n0\r\n"));
    const History history = game.history();
    QCOMPARE(static_cast<int>(history.games.size()), 1);
    const PlayedGame &g = history.games[0];
    QCOMPARE(g.outcome, GameEnd::closed);
    QCOMPARE(g.level, 1);
    QCOMPARE(g.score, 0);
    QCOMPARE(g.right, 1);
    QCOMPARE(g.letters, letters);
    QCOMPARE(g.answerMs, 7 * 25);
}

void HistoryFormTest::theTitleScreenAndTheGalleryWriteNothing()
{
    for (const bool gallery : {false, true}) {
        HistoryGame game;
        game.folder.write("dat/my.dat", "2\r\n10\r\n");
        game.form = createForm(game.folder);
        game.form->show();
        if (gallery) {
            game.form->inkey_l->setText("h");
            QTest::keyClick(game.form->inkey_l, Qt::Key_Return);
            QVERIFY(game.form->next_b->isVisible());
        }
        // Button2 on the title screen sets a level, yet no game is played.
        game.form->Button2Click(game.form->Button2);
        QVERIFY(game.form->close());
        QVERIFY(!QFileInfo::exists(game.folder.file("dat/history.csv")));
    }
}

// The records cannot be saved: the window stays and the game goes on. Its
// line waits for the close that takes place.
void HistoryFormTest::aRefusedCloseWritesNothingYet()
{
    HistoryGame game;
    game.start();
    game.untilNewWord();
    game.answer(word);
    game.folder.remove("dat/my.dat");
    QVERIFY(QDir().mkdir(game.folder.file("dat/my.dat")));
    QVERIFY(!game.form->close());
    QCOMPARE(game.boxes.errors().size(), 1);
    QVERIFY(!QFileInfo::exists(game.folder.file("dat/history.csv")));

    game.frames(30);
    QVERIFY(QDir().rmdir(game.folder.file("dat/my.dat")));
    QVERIFY(game.form->close());
    const History history = game.history();
    QCOMPARE(static_cast<int>(history.games.size()), 1);
    QCOMPARE(history.games[0].outcome, GameEnd::closed);
    QCOMPARE(history.games[0].right, 1);
}

void HistoryFormTest::aFailingAppendIsReportedOnceAndStopsNeitherPlayNorTheClose()
{
    HistoryGame game;
    QVERIFY(QDir().mkdir(game.folder.file("dat/history.csv")));
    game.start();
    game.timeRunsOut();
    game.frame();
    QCoreApplication::processEvents();
    QCOMPARE(game.boxes.errors().size(), 1);
    QVERIFY2(game.boxes.errors()[0].contains(QStringLiteral("成績を記録できません"))
                 && game.boxes.errors()[0].contains(QStringLiteral("history.csv")),
             qPrintable(game.boxes.errors()[0]));

    // "GAMEOVER!!" goes on cycling.
    for (int i = 0; i < 40; ++i) {
        game.frame();
        QVERIFY(phase >= 300 && phase <= 319);
    }
    QCoreApplication::processEvents();
    QVERIFY(game.form->close());
    QCOMPARE(game.boxes.errors().size(), 1);
    QCOMPARE(game.folder.read("dat/my.dat"), QByteArray("0\r\n0\r\n"));
    QVERIFY(QFileInfo::exists(game.folder.file(QString::fromUtf8("ハイスコア.txt"))));
}

void HistoryFormTest::aFailingAppendOnCloseStillCloses()
{
    HistoryGame game;
    QVERIFY(QDir().mkdir(game.folder.file("dat/history.csv")));
    game.start();
    game.frames(10);
    QVERIFY(game.form->close());
    QCOMPARE(game.boxes.errors().size(), 1);
    QCOMPARE(game.folder.read("dat/my.dat"), QByteArray("0\r\n0\r\n"));
}

// The real timer: a game over shown by it is in the history.
void HistoryFormTest::timer1RunsTheFrameAndThenTheHistory()
{
    HistoryGame game;
    game.start();
    QVERIFY(game.form->Timer1->ticking());
    phase = 300;
    QTRY_VERIFY_WITH_TIMEOUT(!game.bytes().isEmpty(), 5000);
    QCOMPARE(game.history().games.size(), size_t(1));
    QCOMPARE(game.history().games[0].outcome, GameEnd::gameover);
}

// A second RETURN before the next frame is judged against the emptied word:
// a typed answer then shows "MISS" alone, an empty box "COOL!!" once.
void HistoryFormTest::aRightAnswerCountsOncePerCoolBanner()
{
    HistoryGame game;
    game.start();
    game.untilNewWord();
    game.frames(3);
    game.answer(word);
    QTest::keyClick(game.form->inkey_l, Qt::Key_Return); // "cat" still in the box
    QCOMPARE(phase, 70);
    for (int i = 0; i < 20 && phase != 1; ++i) // the "MISS" ends
        game.frame();

    game.untilNewWord();
    game.frames(6);
    const int letters = static_cast<int>(word.size());
    game.answer(word);
    game.form->inkey_l->setText("");
    QTest::keyClick(game.form->inkey_l, Qt::Key_Return); // an empty box: right again
    QCOMPARE(phase, 100);
    for (int i = 0; i < 20 && phase != 1; ++i) // the "COOL!!" ends
        game.frame();
    QVERIFY(game.form->close());

    const PlayedGame g = game.history().games.at(0);
    QCOMPARE(g.right, 1);
    QCOMPARE(g.missed, 1);
    QCOMPARE(g.letters, letters);
    QCOMPARE(g.answerMs, 6 * 25);
}

void HistoryFormTest::theWordsColumnNamesTheListPlayed_data()
{
    QTest::addColumn<QString>("option"); // --words as given; empty when not given
    QTest::addColumn<QString>("column");
    QTest::newRow("dat/name.dat") << "" << "name.dat";
    QTest::newRow("a shipped list") << "japanese" << "japanese";
    QTest::newRow("a word source") << "/home/ann/lists/my words.txt" << "my words.txt";
    QTest::newRow("a word source here") << "kana.txt" << "kana.txt";
}

// The list a game was played with, as --words named it, without its folder.
void HistoryFormTest::theWordsColumnNamesTheListPlayed()
{
    QFETCH(QString, option);
    QFETCH(QString, column);
    Options options;
    options.words = option.toStdString();
    if (!option.isEmpty())
        options.chosenWords.assign(wordCount, ListedWord{"cat", ""});
    HistoryGame game(options);
    game.start();
    game.untilNewWord();
    game.answer(word);
    game.frames(2);
    QVERIFY(game.form->close());
    const History history = game.history();
    QCOMPARE(static_cast<int>(history.games.size()), 1);
    QCOMPARE(QString::fromStdString(history.games[0].words), column);
    QCOMPARE(history.games[0].right, 1);
}

namespace {

// The answers' clock, set by the test; the steady clock again afterwards.
class TestClock {
public:
    TestClock() { setAnswerClockForTesting([this] { return now; }); }
    ~TestClock() { setAnswerClockForTesting({}); }
    int64_t now = 50000;
};

QByteArrayList answerLines(const HistoryGame &game)
{
    QByteArrayList lines = game.folder.read("dat/answers.csv").split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// A right answer mended with Backspace, a wrong one, one that runs out and
// one the level's end cuts: kept in memory, written in one go after the
// game's line, each joined to it by the game's end.
void HistoryFormTest::everyWordIsWrittenAfterTheGamesLineAndNoneWhilePlaying()
{
    TestClock clock;
    HistoryGame game;
    game.start();
    const auto typeAt = [&](int64_t at, auto key) {
        clock.now = at;
        QTest::keyClick(game.form->inkey_l, key);
    };
    clock.now = 50500;
    game.untilNewWord();
    typeAt(50800, 'c');
    typeAt(50900, 'o');
    typeAt(51000, Qt::Key_Backspace);
    typeAt(51100, 'a');
    typeAt(51200, 't');
    typeAt(51300, Qt::Key_Return);
    clock.now = 52000;
    game.untilNewWord();
    typeAt(52100, ' ');
    typeAt(52200, 'd');
    typeAt(52400, Qt::Key_Return);
    clock.now = 53000;
    game.untilNewWord();
    typeAt(53100, 'x');
    game.frames(69); // "MISS" by the time bar
    clock.now = 56000;
    game.untilNewWord();
    typeAt(56100, 'c');
    QVERIFY(!QFileInfo::exists(game.folder.file("dat/answers.csv")));
    game.timeRunsOut();
    game.frame(); // "GAMEOVER!!"

    const PlayedGame g = game.history().games.at(0);
    QCOMPARE(g.keys, 4); // c o a t: the Backspace is no key of the answer
    const QByteArray ended = QByteArray::fromStdString(g.ended);
    QCOMPARE(answerLines(game), QByteArrayList({
        answersHeader,
        ended + ",cat,cat,right,500,800,c o BS a t,300 400 500 600 700,cat",
        ended + ",cat,cat,wrong,2000,400,SP d,100 200, d",
        ended + ",cat,cat,timeout,3000,,x,100,",
        ended + ",cat,cat,cut,6000,,c,100,",
    }));
    // Nothing more at the close.
    QVERIFY(game.form->close());
    QCOMPARE(answerLines(game).size(), 5);
    QVERIFY(game.boxes.errors().isEmpty());
}

void HistoryFormTest::aWordWithAReadingIsKeptAsDrawnAndAsTyped()
{
    TestClock clock;
    Options options;
    options.words = "kana.txt";
    options.chosenWords.assign(wordCount, ListedWord{sjis("ねこ"), sjis("猫")});
    HistoryGame game(options);
    game.start();
    clock.now = 50100;
    game.untilNewWord();
    for (const auto &key : {Qt::Key_N, Qt::Key_E, Qt::Key_K, Qt::Key_O, Qt::Key_X, Qt::Key_Backspace}) {
        clock.now += 100;
        QTest::keyClick(game.form->inkey_l, key);
    }
    QTest::keyClick(game.form->inkey_l, Qt::Key_Return);
    game.frames(2);
    QVERIFY(game.form->close()); // closed in play: the game's line and its answer

    QCOMPARE(game.history().games.at(0).keys, 5);
    const QByteArrayList lines = answerLines(game);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].mid(lines[1].indexOf(',') + 1), QByteArray("猫,ねこ,right,100,600,n e k o x BS,100 200 300 400 500 600,ねこ"));
}

// With --input kana: , is ね, b こ, [ the voiced mark, which joins こ.
void HistoryFormTest::onTheKanaLayoutTheKeysAreKeptAsTheKanaTheyTyped()
{
    TestClock clock;
    Options options;
    options.words = "kana.txt";
    options.input = Input::kana;
    options.chosenWords.assign(wordCount, ListedWord{sjis("ねこ"), sjis("猫")});
    HistoryGame game(options);
    game.start();
    clock.now = 50100;
    game.untilNewWord();
    for (const char key : {',', 'b', '['}) {
        clock.now += 100;
        QTest::keyClick(game.form->inkey_l, key);
    }
    clock.now += 100;
    QTest::keyClick(game.form->inkey_l, Qt::Key_Backspace);
    QTest::keyClick(game.form->inkey_l, Qt::Key_Return);
    game.frames(2);
    QVERIFY(game.form->close());

    QCOMPARE(game.history().games.at(0).keys, 3);
    const QByteArrayList lines = answerLines(game);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[1].mid(lines[1].indexOf(',') + 1), QByteArray("猫,ねこ,right,100,400,ね こ ゛ BS,100 200 300 400,ねこ"));
}

// Written after the history, which still gets its line; the box names the file.
void HistoryFormTest::aFailingAppendOfTheAnswersIsReportedOnce()
{
    HistoryGame game;
    QVERIFY(QDir().mkdir(game.folder.file("dat/answers.csv")));
    game.start();
    game.untilNewWord();
    game.answer(word);
    game.timeRunsOut();
    game.frames(40);
    QCoreApplication::processEvents();
    QVERIFY(game.form->close());
    QCOMPARE(game.boxes.errors().size(), 1);
    QVERIFY2(game.boxes.errors()[0].contains(QStringLiteral("answers.csv")), qPrintable(game.boxes.errors()[0]));
    QCOMPARE(game.history().games.size(), size_t(1));
}

// The edit box and the field have names; the field's description follows
// the word on offer and the banner; the buttons outside the window are
// invisible to assistive tools, the gallery's button is not.
void HistoryFormTest::aScreenReaderIsToldTheWordTheBannerAndNotTheUnseenButtons()
{
    HistoryGame game;
    QCOMPARE(game.form->inkey_l->accessibleName(), QStringLiteral("answer"));
    QCOMPARE(game.form->cg->accessibleName(), QStringLiteral("play-field"));
    for (QWidget *unseen : {static_cast<QWidget *>(game.form->Button1), static_cast<QWidget *>(game.form->Button2)}) {
        const QAccessible::State state = QAccessible::queryAccessibleInterface(unseen)->state();
        QVERIFY(state.invisible && state.offscreen && !state.focusable);
    }
    QVERIFY(!QAccessible::queryAccessibleInterface(game.form->next_b)->state().offscreen);

    game.start();
    game.untilNewWord();
    QCOMPARE(game.form->cg->accessibleDescription(), QStringLiteral("cat"));
    game.frames(3);
    game.answer(word);
    game.frame();
    QCOMPARE(game.form->cg->accessibleDescription(), QStringLiteral("COOL!! +%1").arg(point));
    game.untilNewWord();
    QCOMPARE(game.form->cg->accessibleDescription(), QStringLiteral("cat"));
    game.answer("dog");
    game.frame();
    QCOMPARE(game.form->cg->accessibleDescription(), QStringLiteral("MISS"));
    game.timeRunsOut();
    game.frame();
    QCOMPARE(game.form->cg->accessibleDescription(), QStringLiteral("GAMEOVER!!"));
}

QTEST_MAIN(HistoryFormTest)
#include "test_history_form.moc"
