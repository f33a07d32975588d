// uchikomi-progress's window on the offscreen platform: the choosers offer
// the paces and word lists played and start with those asked for, each
// shows its own games, games with no answer or no key count stay out of the
// speed, and the status line names the history and the lines left out. The
// 苦手 page ranks the keys and words of the answers and paints the keyboard
// as a heat map. The charts tell a screen reader what they show, count in
// round steps and print a score past 2^31 whole; the window opens within
// the screen at any scale.

#include "progress/weak_page.h"
#include "progress/window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QScatterSeries>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>

namespace {

PlayedGame game(const char *pace, int right, int missed, int score)
{
    PlayedGame g;
    g.ended = "2026-12-16T12:34:56+09:00";
    g.pace = pace;
    g.words = "name.dat";
    g.outcome = GameEnd::gameover;
    g.level = 3;
    g.score = score;
    g.right = right;
    g.missed = missed;
    g.letters = 4 * right;
    g.answerMs = right > 0 ? 1000 : noAnswerTime;
    g.keys = 6 * right;
    return g;
}

PlayedGame gameOf(const char *words, const char *ended)
{
    PlayedGame g = game("normal", 5, 1, 300);
    g.words = words;
    g.ended = ended;
    return g;
}

// Keys written as "a:120 b:300" for readable rows.
Answer answer(const char *word, const char *target, AnswerOutcome outcome, const QString &keys, const char *typed,
              const char *ended = "2026-12-18T09:10:11+09:00")
{
    Answer a{ended, word, target, outcome, 0, 900, {}, typed};
    for (const QString &item : keys.split(' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = item.lastIndexOf(':');
        a.keys.push_back({item.left(colon).toStdString(), item.mid(colon + 1).toInt()});
    }
    return a;
}

// ねこ once with l for its k, once right; cat right but slow to its t.
std::vector<Answer> weakFixture()
{
    return {answer("猫", "ねこ", AnswerOutcome::wrong, "n:100 e:200 l:300 o:400", "ねlお"),
            answer("猫", "ねこ", AnswerOutcome::right, "n:100 e:200 k:300 o:400", "ねこ"),
            answer("cat", "cat", AnswerOutcome::right, "c:100 a:200 t:1100", "cat")};
}

QStringList labels(const QWidget &window)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

// Whether a label holding the text would show were the page shown.
bool shows(const QWidget &page, const QString &text)
{
    for (const QLabel *label : page.findChildren<QLabel *>())
        if (label->text().contains(text) && label->isVisibleTo(&page))
            return true;
    return false;
}

template <typename Widget>
Widget *named(const QWidget &parent, const QString &name)
{
    for (Widget *w : parent.findChildren<Widget *>())
        if (w->accessibleName() == name)
            return w;
    return nullptr;
}

QStringList row(const QTableWidget *table, int r)
{
    QStringList cells;
    for (int c = 0; c < table->columnCount(); ++c)
        cells << (table->item(r, c) ? table->item(r, c)->text() : QString());
    return cells;
}

// The points of the series of that name in the window's charts.
int pointsOf(const QWidget &window, const QString &name)
{
    for (const QChartView *view : window.findChildren<QChartView *>())
        for (QAbstractSeries *series : view->chart()->series())
            if (series->name().startsWith(name))
                return static_cast<int>(static_cast<QXYSeries *>(series)->count());
    return -1;
}

// A key's colour inside its cap, clear of its letter and rounded corners.
QColor colourOfKey(const KeyboardMap &keyboard, const QImage &image, const std::string &key)
{
    const QRectF r = keyboard.keyRect(key);
    const QPointF at(r.left() + r.width() * 0.15, r.top() + r.height() * 0.25);
    return image.pixelColor((at * image.devicePixelRatio()).toPoint());
}

int redness(const QColor &c)
{
    return c.red() - c.green();
}

const QChartView &chartTitled(const QWidget &window, const QString &title)
{
    for (const QChartView *view : window.findChildren<QChartView *>())
        if (view->chart()->title() == title)
            return *view;
    qFatal("no chart %s", qPrintable(title));
}

// The numbers of a chart's left axis as drawn, from the bottom up.
QStringList leftAxisLabels(const QChartView &view)
{
    const QRectF plot = view.chart()->plotArea();
    std::vector<const QGraphicsTextItem *> left;
    for (const QGraphicsItem *item : view.scene()->items()) {
        const auto *text = qgraphicsitem_cast<const QGraphicsTextItem *>(item);
        bool number = false;
        if (text && text->isVisible())
            text->toPlainText().toDouble(&number);
        const QRectF box = number ? text->sceneBoundingRect() : QRectF();
        if (number && box.right() <= plot.left() && box.center().y() >= plot.top() - 1
            && box.center().y() <= plot.bottom() + 1)
            left.push_back(text);
    }
    std::sort(left.begin(), left.end(), [](const QGraphicsTextItem *a, const QGraphicsTextItem *b) {
        return a->sceneBoundingRect().center().y() > b->sceneBoundingRect().center().y();
    });
    QStringList texts;
    for (const QGraphicsTextItem *text : left)
        texts << text->toPlainText();
    return texts;
}

// 1, 2 or 5 times a power of ten.
bool roundStep(double step)
{
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    for (const double m : {1.0, 2.0, 5.0})
        if (std::abs(step - m * power) < 1e-9 * step)
            return true;
    return false;
}

// Games at the pace with answers of their own, so that both pages are full.
ProgressWindow fullWindow()
{
    History history;
    history.games = {game("normal", 10, 2, 500), game("normal", 12, 1, 700), game("arcade", 9, 3, 1200)};
    history.games[2].ended = "2026-12-18T09:10:11+09:00";
    return ProgressWindow(history, weakFixture(), "/home/player/history.csv", "normal", "", "2026-12-17");
}

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theChooserOffersThePacesPlayedAndEachShowsItsGames();
    void theListChooserShowsTheGamesAndAnswersOfOneList();
    void theWeakPageRanksTheWeakestKeyFirstAndSpellsTheMissedWord();
    void theHeatMapPaintsAMistypedOrSlowKeyRedderThanACleanOne();
    void anEmptyHistoryIsToldInFriendlyWords();
    void theChartsTellAScreenReaderWhatTheyShow();
    void theAxesCountInRoundStepsAndPrintLargeScoresWhole();
    void theOpeningSizeIsWithinTheScreen_data();
    void theOpeningSizeIsWithinTheScreen();
    void theWindowOpensWithinTheScreen();
    void theWindowOpensWithinAScreenAtTwiceTheScale();
};

void ProgressWindowTest::theChooserOffersThePacesPlayedAndEachShowsItsGames()
{
    History history;
    history.games = {game("normal", 10, 2, 500), game("normal", 0, 0, 0), game("normal", 0, 6, 0),
                     game("arcade", 8, 8, 900), game("normal", 12, 1, 700), game("arcade", 9, 3, 1200)};
    history.games[0].keys = noKeyCount;
    history.games[4].ended = "2026-12-17T08:00:00+09:00";
    history.games[4].keys = 65;
    history.skipped = 3;
    ProgressWindow window(history, {}, "/home/player/history.csv", "arcade", "", "2026-12-17");
    window.show();

    QComboBox *chooser = named<QComboBox>(window, QStringLiteral("速さ"));
    QVERIFY(chooser);
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->itemText(0), QStringLiteral("normal（4 ゲーム）"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("arcade（2 ゲーム）"));
    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(labels(window).contains(QStringLiteral("arcade の成績：2 ゲーム（2026-12-16 〜 2026-12-16）")));
    QVERIFY(labels(window).contains(QStringLiteral("今日：まだ遊んでいません")));
    QCOMPARE(pointsOf(window, "速さ（キー/分、1"), 2);
    QCOMPARE(pointsOf(window, "スコア（点、1"), 2);

    chooser->setCurrentIndex(0);
    QVERIFY(labels(window).contains(QStringLiteral("normal の成績：4 ゲーム（2026-12-16 〜 2026-12-17）")));
    QVERIFY2(labels(window).contains(
                 QStringLiteral("今日：1 ゲーム、最高スコア 700、325 キー/分（5.4 キー/秒）、正確さ 92%")),
             qPrintable(labels(window).join('\n')));
    QVERIFY(labels(window).contains(QStringLiteral("最高のゲーム：スコア 700、レベル 3（gameover）、2026-12-17 08:00、"
                                                   "325 キー/分（5.4 キー/秒）、正確さ 92%")));
    // The game with no answer stays out of both, the one from before keys
    // were counted out of the speed; the one all missed has an accuracy only.
    QCOMPARE(pointsOf(window, "速さ（キー/分、1"), 1);
    QCOMPARE(pointsOf(window, "正確さ（%、1"), 3);
    QCOMPARE(pointsOf(window, "スコア（点、1"), 4);

    const QString status = window.statusBar()->currentMessage();
    QVERIFY2(status.contains("/home/player/history.csv") && status.contains(QStringLiteral("読めなかった 3 行")),
             qPrintable(status));
}

void ProgressWindowTest::theListChooserShowsTheGamesAndAnswersOfOneList()
{
    // The 苦手 page takes the list's games of every pace; a list with no
    // answers says how they come to be recorded.
    History history;
    history.games = {gameOf("a.txt", "2026-12-16T10:00:00+09:00"), gameOf("b.txt", "2026-12-16T11:00:00+09:00"),
                     gameOf("a.txt", "2026-12-17T09:00:00+09:00"), gameOf("a.txt", "2026-12-17T10:00:00+09:00")};
    history.games[3].pace = "arcade";
    const std::vector<Answer> answers = {
        answer("cat", "cat", AnswerOutcome::right, "c:100 a:200 t:300", "cat", "2026-12-16T10:00:00+09:00"),
        answer("dog", "dog", AnswerOutcome::right, "d:100 o:200 g:300", "dog", "2026-12-17T10:00:00+09:00")};
    ProgressWindow window(history, answers, "/home/player/history.csv", "normal", "a.txt", "2026-12-17");
    window.show();

    auto *tabs = window.findChild<QTabWidget *>();
    QVERIFY(tabs);
    QCOMPARE(tabs->tabText(0), QStringLiteral("成績"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("苦手"));
    const QWidget &weak = *tabs->widget(1);
    QComboBox *lists = named<QComboBox>(window, QStringLiteral("単語リスト"));
    QVERIFY(lists);
    QCOMPARE(lists->count(), 3);
    QCOMPARE(lists->itemText(0), QStringLiteral("すべて（4 ゲーム）"));
    QCOMPARE(lists->itemText(2), QStringLiteral("b.txt（1 ゲーム）"));
    QCOMPARE(lists->currentText(), QStringLiteral("a.txt（3 ゲーム）"));
    QVERIFY(labels(window).contains(QStringLiteral("normal の成績：2 ゲーム（2026-12-16 〜 2026-12-17）")));
    QVERIFY(shows(weak, QStringLiteral("2 ゲーム・2 語の解答から")));
    QVERIFY(shows(weak, QStringLiteral("最後のゲーム（2026-12-17 10:00）")));
    const QTableWidget *last = named<QTableWidget>(weak, QStringLiteral("最後のゲームの解答"));
    QVERIFY(last);
    QCOMPARE(last->rowCount(), 1);
    QCOMPARE(row(last, 0), QStringList({"dog", QStringLiteral("正解"), "900", "d o g"}));

    lists->setCurrentIndex(2);
    QVERIFY(labels(window).contains(QStringLiteral("normal の成績：1 ゲーム（2026-12-16 〜 2026-12-16）")));
    QVERIFY(shows(weak, QStringLiteral("まだ解答の記録がありません")));

    lists->setCurrentIndex(0);
    QVERIFY(labels(window).contains(QStringLiteral("normal の成績：3 ゲーム（2026-12-16 〜 2026-12-17）")));
    QVERIFY(!shows(weak, QStringLiteral("まだ解答の記録がありません")));
}

void ProgressWindowTest::theWeakPageRanksTheWeakestKeyFirstAndSpellsTheMissedWord()
{
    // The l typed for ねこ's k is charged to k; the missed word is spelt
    // the way the game's guide types it.
    WeakPage page;
    page.setAnswers(weakFixture());
    const QTableWidget *keys = named<QTableWidget>(page, QStringLiteral("苦手なキー"));
    const QTableWidget *kana = named<QTableWidget>(page, QStringLiteral("苦手なかな"));
    const QTableWidget *missed = named<QTableWidget>(page, QStringLiteral("ミスした単語"));
    QVERIFY(keys && kana && missed);
    QCOMPARE(row(keys, 0), QStringList({"k", "2", "1", "50%", "100", "l"}));
    QCOMPARE(row(kana, 0), QStringList({QStringLiteral("こ"), "3", "1", "33%", "100", "l"}));
    QCOMPARE(missed->rowCount(), 1);
    QCOMPARE(row(missed, 0), QStringList({QStringLiteral("猫"), QStringLiteral("ねこ"), "2", "1",
                                          QStringLiteral("ねlお"), "neko"}));
    QVERIFY(!shows(page, QStringLiteral("まだ解答の記録がありません")));

    const auto *keyboard = named<QWidget>(page, QStringLiteral("キーボードの苦手マップ"));
    QVERIFY(keyboard);
    QVERIFY2(keyboard->accessibleDescription().startsWith(QStringLiteral("ミス率の高いキー：k 50%、")),
             qPrintable(keyboard->accessibleDescription()));

    page.setAnswers({});
    QVERIFY(shows(page, QStringLiteral("まだ解答の記録がありません")));
}

void ProgressWindowTest::theHeatMapPaintsAMistypedOrSlowKeyRedderThanACleanOne()
{
    WeakPage page;
    page.setAnswers(weakFixture());
    page.resize(900, 700);
    page.show();
    auto *keyboard = dynamic_cast<KeyboardMap *>(named<QWidget>(page, QStringLiteral("キーボードの苦手マップ")));
    QVERIFY(keyboard);

    QImage image = keyboard->grab().toImage();
    const QColor mistyped = colourOfKey(*keyboard, image, "k");
    const QColor clean = colourOfKey(*keyboard, image, "c");
    const QColor unpressed = colourOfKey(*keyboard, image, "q");
    QVERIFY2(redness(mistyped) > redness(clean) + 100, qPrintable(mistyped.name() + ' ' + clean.name()));
    QCOMPARE(clean, QColor(Qt::white));
    QVERIFY2(unpressed.red() == unpressed.blue() && unpressed.red() < 230, qPrintable(unpressed.name()));

    // By speed the slow t is the red one, and k is as quick as the rest.
    QRadioButton *bySpeed = nullptr;
    for (QRadioButton *button : page.findChildren<QRadioButton *>())
        if (button->text() == QStringLiteral("速さ"))
            bySpeed = button;
    QVERIFY(bySpeed);
    bySpeed->click();
    image = keyboard->grab().toImage();
    QVERIFY(redness(colourOfKey(*keyboard, image, "t")) > redness(colourOfKey(*keyboard, image, "a")) + 100);
    QCOMPARE(colourOfKey(*keyboard, image, "k"), QColor(Qt::white));
    QVERIFY2(keyboard->accessibleDescription().startsWith(QStringLiteral("遅いキー：t 900 ms")),
             qPrintable(keyboard->accessibleDescription()));
}

void ProgressWindowTest::anEmptyHistoryIsToldInFriendlyWords()
{
    ProgressWindow window(History(), {}, "/home/player/history.csv", "", "", "2026-12-17");
    window.show();
    QVERIFY(!window.findChild<QComboBox *>());
    QVERIFY(labels(window).join(' ').contains(QStringLiteral("まだ記録がありません")));
    QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("読めなかった")));
}

void ProgressWindowTest::theChartsTellAScreenReaderWhatTheyShow()
{
    History history;
    history.games = {game("normal", 10, 2, 500), game("normal", 12, 1, 700), game("arcade", 0, 4, 50)};
    history.games[1].keys = 65;
    ProgressWindow window(history, {}, "/home/player/history.csv", "normal", "", "2026-12-17");
    const auto *speed = named<QChartView>(window, QStringLiteral("速さと正確さ"));
    const auto *score = named<QChartView>(window, QStringLiteral("スコアと到達レベル"));
    QVERIFY(speed && score);
    // 60 keys in 10 s, then 65 in 12 s; the average is of both.
    QCOMPARE(speed->accessibleDescription(),
             QStringLiteral("速さと正確さ：2 ゲーム、最新のゲーム 325 キー/分、正確さ 92%、"
                            "直近 10 ゲームの平均 343 キー/分、正確さ 88%"));
    QCOMPARE(score->accessibleDescription(),
             QStringLiteral("スコアと到達レベル：2 ゲーム、最新のゲーム スコア 700、レベル 3、最高スコア 700（レベル 3）"));

    // A game with nothing answered has no speed to tell.
    named<QComboBox>(window, QStringLiteral("速さ"))->setCurrentIndex(1);
    QCOMPARE(speed->accessibleDescription(), QStringLiteral("速さと正確さ：1 ゲーム、最新のゲーム 正確さ 0%、"
                                                            "直近 10 ゲームの平均 正確さ 0%"));
    QVERIFY2(score->accessibleDescription().contains(QStringLiteral("：1 ゲーム、最新のゲーム スコア 50、")),
             qPrintable(score->accessibleDescription()));
}

void ProgressWindowTest::theAxesCountInRoundStepsAndPrintLargeScoresWhole()
{
    // 10 keys in 3 s, 200 a minute: the axis tops at 250, which four even
    // steps would cut at 62.5. The scores near 2^31 top the axis past it.
    History history;
    history.games = {game("normal", 3, 0, 2000000000), game("normal", 3, 0, 2147483647)};
    for (PlayedGame &g : history.games)
        g.keys = 10;
    ProgressWindow window(history, {}, "/home/player/history.csv", "normal", "", "2026-12-17");
    window.resize(960, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();

    const QStringList speed = leftAxisLabels(chartTitled(window, QStringLiteral("速さと正確さ")));
    QVERIFY2(speed.size() >= 3, qPrintable(speed.join(' ')));
    const double step = speed[1].toDouble() - speed[0].toDouble();
    QVERIFY2(roundStep(step), qPrintable(speed.join(' ')));
    for (int i = 0; i < speed.size(); ++i)
        QCOMPARE(speed[i], QString::number(i * step));
    QCOMPARE(speed.last(), QStringLiteral("250"));

    const QStringList score = leftAxisLabels(chartTitled(window, QStringLiteral("スコアと到達レベル")));
    QVERIFY2(score.contains(QStringLiteral("2500000000")), qPrintable(score.join(' ')));
    for (const QString &label : score)
        QVERIFY2(!label.startsWith('-'), qPrintable(score.join(' ')));
}

void ProgressWindowTest::theOpeningSizeIsWithinTheScreen_data()
{
    QTest::addColumn<QSize>("available");
    QTest::addColumn<QSize>("opening");
    QTest::newRow("a large screen") << QSize(1920, 1080) << QSize(960, 720);
    QTest::newRow("1280x1024 at twice the scale") << QSize(640, 512) << QSize(576, 461);
    QTest::newRow("a wide low screen") << QSize(1600, 700) << QSize(960, 630);
}

void ProgressWindowTest::theOpeningSizeIsWithinTheScreen()
{
    QFETCH(QSize, available);
    QFETCH(QSize, opening);
    QCOMPARE(openingSize(QSize(960, 720), available), opening);
}

// Whatever the screen, as this run of the tests has it: the offscreen
// platform's is 800x600 unless told otherwise.
void ProgressWindowTest::theWindowOpensWithinTheScreen()
{
    ProgressWindow window = fullWindow();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect room = window.screen()->availableGeometry();
    qInfo("screen %dx%d at %g", room.width(), room.height(), window.devicePixelRatio());
    QVERIFY2(room.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(room.width())
                            .arg(room.height())));
    // The charts shrink with the window, and still have room to show.
    const auto *speed = named<QChartView>(window, QStringLiteral("速さと正確さ"));
    QVERIFY(speed && speed->height() > 100);
}

// The scale is Qt's from its start: the test above runs again in a process
// of its own, on a screen of 1280x1024 at twice the scale.
void ProgressWindowTest::theWindowOpensWithinAScreenAtTwiceTheScale()
{
    QTemporaryDir dir;
    QFile config(dir.filePath("screen.json"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1280, "height": 1024}]})");
    config.close();
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName());
    env.insert("QT_SCALE_FACTOR", "2");
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(), {"theWindowOpensWithinTheScreen"});
    QVERIFY(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAll());
    QVERIFY2(out.contains("screen 640x512 at 2"), qPrintable(out));
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(out));
}

QTEST_MAIN(ProgressWindowTest)
#include "test_progress_window.moc"
