// uchikomi-progress's window on the offscreen platform: the chooser offers
// the paces played and starts with the last game's, each pace shows its own
// games, games with no answer stay out of the speed and accuracy, and the
// status line names the history and the lines left out.

#include "progress/window.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QScatterSeries>
#include <QStatusBar>
#include <QTest>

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
    return g;
}

QStringList labels(const QWidget &window)
{
    QStringList texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts << label->text();
    return texts;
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

} // namespace

class ProgressWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theChooserOffersThePacesPlayedAndEachShowsItsGames();
    void anEmptyHistoryIsToldInFriendlyWords();
};

void ProgressWindowTest::theChooserOffersThePacesPlayedAndEachShowsItsGames()
{
    History history;
    history.games = {game("normal", 10, 2, 500), game("normal", 0, 0, 0), game("normal", 0, 6, 0),
                     game("arcade", 8, 8, 900), game("normal", 12, 1, 700), game("arcade", 9, 3, 1200)};
    history.games[4].ended = "2026-12-17T08:00:00+09:00";
    history.skipped = 3;
    ProgressWindow window(history, "/home/player/history.csv", "arcade", "2026-12-17");
    window.show();

    auto *chooser = window.findChild<QComboBox *>();
    QVERIFY(chooser);
    QCOMPARE(chooser->count(), 2);
    QCOMPARE(chooser->itemText(0), QStringLiteral("normal（4 ゲーム）"));
    QCOMPARE(chooser->itemText(1), QStringLiteral("arcade（2 ゲーム）"));
    QCOMPARE(chooser->currentIndex(), 1);
    QVERIFY(labels(window).contains(QStringLiteral("arcade の成績：2 ゲーム（2026-12-16 〜 2026-12-16）")));
    QVERIFY(labels(window).contains(QStringLiteral("今日：まだ遊んでいません")));
    QCOMPARE(pointsOf(window, "文字/分（1"), 2);
    QCOMPARE(pointsOf(window, "スコア（1"), 2);

    chooser->setCurrentIndex(0);
    QVERIFY(labels(window).contains(QStringLiteral("normal の成績：4 ゲーム（2026-12-16 〜 2026-12-17）")));
    QVERIFY(labels(window).contains(QStringLiteral("今日：1 ゲーム、最高スコア 700、240 文字/分、正確さ 92%")));
    QVERIFY2(labels(window).contains(QStringLiteral(
                 "最高のゲーム：スコア 700、レベル 3（gameover）、2026-12-17 08:00、240 文字/分、正確さ 92%")),
             qPrintable(labels(window).join('\n')));
    // The game with no answer stays out of both; the one all missed has an accuracy only.
    QCOMPARE(pointsOf(window, "文字/分（1"), 2);
    QCOMPARE(pointsOf(window, "正確さ（1"), 3);
    QCOMPARE(pointsOf(window, "スコア（1"), 4);

    const QString status = window.statusBar()->currentMessage();
    QVERIFY2(status.contains("/home/player/history.csv") && status.contains(QStringLiteral("読めなかった 3 行")),
             qPrintable(status));
}

void ProgressWindowTest::anEmptyHistoryIsToldInFriendlyWords()
{
    ProgressWindow window(History(), "/home/player/history.csv", "", "2026-12-17");
    window.show();
    QVERIFY(!window.findChild<QComboBox *>());
    QVERIFY(labels(window).join(' ').contains(QStringLiteral("まだ記録がありません")));
    QVERIFY(!window.statusBar()->currentMessage().contains(QStringLiteral("読めなかった")));
}

QTEST_MAIN(ProgressWindowTest)
#include "test_progress_window.moc"
