// The level clock with its level ends, the level jump of Button2, and the
// status panel with the frame tick's pace.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QTest>
#include <QThread>

class ClockAndPanelTest : public QObject {
    Q_OBJECT

private slots:
    void theClockEndsTheLevelWhenTimeRunsOut_data();
    void theClockEndsTheLevelWhenTimeRunsOut();
    void afterAGameOverTheClockCountsFrom37Again();
    void aMissingLevelPictureIsReportedAndTheLevelGoesOn();
    void button2JumpsToTheLastSecondOfAWonLevel9();
    void thePanelShowsTheStateOnTwoLabels_data();
    void thePanelShowsTheStateOnTwoLabels();
    void theBestScoreFollowsTheScoreOneTickLate();
    void theCountIsShownOnceThenHeldToZeroToTwenty_data();
    void theCountIsShownOnceThenHeldToZeroToTwenty();
    void anUnchangedPaceDoesNotRestartTheFrameTimer_data();
    void anUnchangedPaceDoesNotRestartTheFrameTimer();
    void theLabelsTakeTheirColourFromThePhaseParity_data();
    void theLabelsTakeTheirColourFromThePhaseParity();
    void eachPaceRunsTheShortTimersAtItsPeriod_data();
    void eachPaceRunsTheShortTimersAtItsPeriod();
};

// A game at level 1, started by RETURN on the title screen: level-1 picture
// in bak, the frame and level timers on.
static std::unique_ptr<TForm1> startGame(const GameFolder &folder)
{
    auto form = createForm(folder);
    uint16_t key = VK_RETURN;
    form->inkey_lKeyDown(form->inkey_l, key, Qt::NoModifier);
    return form;
}

static void clockTick(TForm1 &form)
{
    form.Timer4Timer(form.Timer4);
}

static void panelTick(TForm1 &form)
{
    form.Timer3Timer(form.Timer3);
}

void ClockAndPanelTest::theClockEndsTheLevelWhenTimeRunsOut_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("lv");
    QTest::addColumn<int>("phaseAfter");
    QTest::addColumn<int>("timeAfter");
    QTest::addColumn<int>("lvAfter");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("clockRuns");
    // 42: a word on offer, which only a level end replaces.
    QTest::newRow("time left counts down") << 25 << 3 << 1 << 42 << 24 << 1 << "1.bmp" << true;
    QTest::newRow("two seconds leave one") << 2 << 12 << 1 << 42 << 1 << 1 << "1.bmp" << true;
    QTest::newRow("level 1 won") << 1 << 12 << 1 << 200 << 37 << 2 << "2.bmp" << true;
    QTest::newRow("won with exactly ten") << 1 << 10 << 5 << 200 << 37 << 6 << "6.bmp" << true;
    QTest::newRow("level 9 won leads to 10") << 1 << 20 << 9 << 200 << 37 << 10 << "10.bmp" << true;
    QTest::newRow("nine words lose") << 1 << 9 << 3 << 300 << 37 << 3 << "1.bmp" << true;
    QTest::newRow("a negative count loses") << 1 << -1 << 1 << 300 << 37 << 1 << "1.bmp" << true;
    QTest::newRow("level 10 won is the final clear") << 1 << 10 << 10 << 400 << 37 << 10 << "1.bmp" << false;
    QTest::newRow("level 10 lost") << 1 << 9 << 10 << 300 << 37 << 10 << "1.bmp" << true;
    QTest::newRow("a time already out ends the level too") << -4 << 11 << 2 << 200 << 37 << 3 << "3.bmp" << true;
}

void ClockAndPanelTest::theClockEndsTheLevelWhenTimeRunsOut()
{
    // A clock that runs out gives 300 below ten words, 400 after level 10, else 200 and the next level.
    QFETCH(int, time);
    QFETCH(int, cool);
    QFETCH(int, lv);
    QFETCH(int, phaseAfter);
    QFETCH(int, timeAfter);
    QFETCH(int, lvAfter);
    QFETCH(QString, picture);
    QFETCH(bool, clockRuns);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startGame(folder);
    phase = 42;
    my.time = time;
    my.cool = cool;
    my.lv = lv;
    clockTick(*form);
    QCOMPARE(phase, phaseAfter);
    QCOMPARE(my.time, timeAfter);
    QCOMPARE(my.lv, lvAfter);
    QCOMPARE(my.cool, cool);
    QCOMPARE(form->bak->picture().image(), ::picture(folder, picture));
    QCOMPARE(form->Timer4->enabled(), clockRuns);
    QVERIFY(reports.boxes.isEmpty());
}

void ClockAndPanelTest::afterAGameOverTheClockCountsFrom37Again()
{
    // A lost game keeps its clock: 36 quiet seconds, then "GAMEOVER!!" again.
    GameFolder folder;
    BoxRecorder reports;
    auto form = startGame(folder);
    my.time = 1;
    my.cool = 4;
    clockTick(*form);
    QCOMPARE(phase, 300);
    phase = 305;
    for (int left = 36; left >= 1; --left) {
        clockTick(*form);
        QCOMPARE(my.time, left);
    }
    QCOMPARE(phase, 305);
    clockTick(*form);
    QCOMPARE(phase, 300);
    QCOMPARE(my.time, 37);
    QCOMPARE(my.lv, 1);
    QVERIFY(form->Timer4->enabled());
}

void ClockAndPanelTest::aMissingLevelPictureIsReportedAndTheLevelGoesOn()
{
    // The load comes last: phase and level stay set, bak keeps its picture, the clock runs on.
    GameFolder folder;
    folder.remove("cg/2.bmp");
    BoxRecorder reports;
    auto form = startGame(folder);
    my.time = 1;
    my.cool = 10;
    // As Timer4 runs it: the report comes once the handler has returned.
    ErrorReport::runTimerHandler([&] { clockTick(*form); });
    QVERIFY(reports.boxes.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(reports.errors().size(), 1);
    QVERIFY2(reports.errors().front().contains("2.bmp"), qPrintable(reports.errors().front()));
    QCOMPARE(phase, 200);
    QCOMPARE(my.lv, 2);
    QCOMPARE(my.time, 37);
    QCOMPARE(form->bak->picture().image(), picture(folder, "1.bmp"));
    QVERIFY(form->Timer4->enabled());
}

void ClockAndPanelTest::button2JumpsToTheLastSecondOfAWonLevel9()
{
    // Button2 sets lv 9, cool 15, time 1: the next clock tick opens level 10, even after a lost game.
    GameFolder folder;
    BoxRecorder reports;
    auto form = startGame(folder);
    my.lv = 4;
    my.cool = 2;
    my.time = 1;
    clockTick(*form);
    QCOMPARE(phase, 300);
    form->Button2Click(form->Button2);
    QCOMPARE(my.lv, 9);
    QCOMPARE(my.cool, 15);
    QCOMPARE(my.time, 1);
    QCOMPARE(phase, 300);
    clockTick(*form);
    QCOMPARE(phase, 200);
    QCOMPARE(my.lv, 10);
    QCOMPARE(form->bak->picture().image(), picture(folder, "10.bmp"));
    QVERIFY(reports.boxes.isEmpty());
}

void ClockAndPanelTest::thePanelShowsTheStateOnTwoLabels_data()
{
    QTest::addColumn<int>("lv");
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("hiScore");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<QByteArray>("scores");
    QTest::newRow("in play") << 1 << 3 << 25 << 460 << 900 << QByteArray("LV:1\rCOOL:3\rTIME:25")
                             << QByteArray("SCORE:460\rHI:900");
    QTest::newRow("final clear") << 11 << 20 << 37 << 98765 << 98765 << QByteArray("LV:11\rCOOL:20\rTIME:37")
                                 << QByteArray("SCORE:98765\rHI:98765");
    QTest::newRow("minus signs") << 0 << 0 << -3 << -50 << -70 << QByteArray("LV:0\rCOOL:0\rTIME:-3")
                                 << QByteArray("SCORE:-50\rHI:-70");
}

void ClockAndPanelTest::thePanelShowsTheStateOnTwoLabels()
{
    // Plain decimals, one carriage return between the lines of each label.
    QFETCH(int, lv);
    QFETCH(int, cool);
    QFETCH(int, time);
    QFETCH(int, score);
    QFETCH(int, hiScore);
    QFETCH(QByteArray, state);
    QFETCH(QByteArray, scores);
    GameFolder folder;
    BoxRecorder reports;
    auto form = createForm(folder);
    my.lv = lv;
    my.cool = cool;
    my.time = time;
    my.score = score;
    my.hi_score = hiScore;
    panelTick(*form);
    QCOMPARE(form->state_l->caption(), state.toStdString());
    QCOMPARE(form->state_l2->caption(), scores.toStdString());
    QCOMPARE(form->state_l->text().count('\n'), 2);
    QCOMPARE(form->state_l2->text().count('\n'), 1);
    // Sized to their captions: the left one from its top-left corner, the
    // right one keeping its right edge at 495.
    const auto widest = [](const QLabel *label) {
        int most = 0;
        for (const QString &line : label->text().split('\n'))
            most = std::max(most, QFontMetrics(label->font()).horizontalAdvance(line));
        return most;
    };
    QCOMPARE(form->state_l->pos(), QPoint(0, 0));
    QVERIFY(form->state_l->width() >= widest(form->state_l));
    QCOMPARE(form->state_l2->geometry().right() + 1, 495);
    QCOMPARE(form->state_l2->y(), 32);
    QVERIFY(form->state_l2->width() >= widest(form->state_l2));
}

void ClockAndPanelTest::theBestScoreFollowsTheScoreOneTickLate()
{
    // hi_score rises after the caption is written; it never falls.
    GameFolder folder;
    folder.write("dat/my.dat", "0\r\n900\r\n");
    BoxRecorder reports;
    auto form = createForm(folder);
    my.score = 900;
    panelTick(*form);
    QCOMPARE(my.hi_score, 900);
    my.score = 1000;
    panelTick(*form);
    QCOMPARE(form->state_l2->caption(), std::string("SCORE:1000\rHI:900"));
    QCOMPARE(my.hi_score, 1000);
    panelTick(*form);
    QCOMPARE(form->state_l2->caption(), std::string("SCORE:1000\rHI:1000"));
    my.score = 400;
    panelTick(*form);
    QCOMPARE(form->state_l2->caption(), std::string("SCORE:400\rHI:1000"));
    QCOMPARE(my.hi_score, 1000);
}

void ClockAndPanelTest::theCountIsShownOnceThenHeldToZeroToTwenty_data()
{
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("held");
    QTest::addColumn<int>("pace");
    QTest::newRow("a miss at zero") << -1 << 0 << 10;
    QTest::newRow("nine") << 9 << 9 << 10;
    QTest::newRow("ten speeds the frames up") << 10 << 10 << 4;
    QTest::newRow("twenty") << 20 << 20 << 4;
    QTest::newRow("a word past twenty") << 21 << 20 << 4;
}

void ClockAndPanelTest::theCountIsShownOnceThenHeldToZeroToTwenty()
{
    // The count is shown as it is, then held; the pace (10 ms, 4 ms from ten) uses it unheld.
    QFETCH(int, cool);
    QFETCH(int, held);
    QFETCH(int, pace);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startGame(folder);
    my.cool = cool;
    my.time = 30;
    panelTick(*form);
    QCOMPARE(form->state_l->caption(), "LV:1\rCOOL:" + std::to_string(cool) + "\rTIME:30");
    QCOMPARE(my.cool, held);
    QCOMPARE(form->Timer1->interval(), pace);
    panelTick(*form);
    QCOMPARE(form->state_l->caption(), "LV:1\rCOOL:" + std::to_string(held) + "\rTIME:30");
    // And back: a miss under ten slows the frames down again.
    my.cool = 9;
    panelTick(*form);
    QCOMPARE(form->Timer1->interval(), 10);
}

void ClockAndPanelTest::anUnchangedPaceDoesNotRestartTheFrameTimer_data()
{
    QTest::addColumn<int>("cool");
    QTest::newRow("10 ms") << 3;
    QTest::newRow("4 ms") << 12;
}

void ClockAndPanelTest::anUnchangedPaceDoesNotRestartTheFrameTimer()
{
    // Giving Timer1 the interval it has must not restart it, or the frames would stall.
    QFETCH(int, cool);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startGame(folder);
    form->Timer3->setEnabled(false);
    my.cool = cool;
    panelTick(*form);
    // A new handler starts the count afresh; sleeping runs no timers.
    form->Timer1->setHandler([] {});
    QThread::msleep(static_cast<unsigned long>(form->Timer1->period() - 1));
    panelTick(*form);
    QVERIFY2(form->Timer1->remainingTime() <= 1, qPrintable(QString::number(form->Timer1->remainingTime())));
    // A real change of pace does restart it.
    my.cool = cool < 10 ? 10 : 0;
    panelTick(*form);
    QVERIFY2(form->Timer1->remainingTime() >= 2, qPrintable(QString::number(form->Timer1->remainingTime())));
}

void ClockAndPanelTest::theLabelsTakeTheirColourFromThePhaseParity_data()
{
    QTest::addColumn<int>("phaseNow");
    QTest::addColumn<QRgb>("colour"); // 0: left as it was
    QTest::newRow("zero") << 0 << QRgb(0x000080);
    QTest::newRow("odd") << 7 << QRgb(0xffffff);
    QTest::newRow("even") << 200 << QRgb(0x000080);
    QTest::newRow("negative even") << -4 << QRgb(0x000080);
    QTest::newRow("negative odd keeps it") << -3 << QRgb(0);
}

void ClockAndPanelTest::theLabelsTakeTheirColourFromThePhaseParity()
{
    // phase rem 2 with the dividend's sign: 0 navy, 1 white, -1 leaves both labels as they are.
    QFETCH(int, phaseNow);
    QFETCH(QRgb, colour);
    GameFolder folder;
    BoxRecorder reports;
    auto form = createForm(folder);
    form->state_l->setFontColor(clRed);
    form->state_l2->setFontColor(clYellow);
    phase = phaseNow;
    panelTick(*form);
    QCOMPARE(form->state_l->fontColor(), colour ? colour : clRed);
    QCOMPARE(form->state_l2->fontColor(), colour ? colour : clYellow);
    // The text is painted in it: its fully covered pixels.
    const QImage drawn = form->state_l->grab().toImage();
    bool painted = false;
    for (int y = 0; y < drawn.height() && !painted; ++y)
        for (int x = 0; x < drawn.width() && !painted; ++x)
            painted = (drawn.pixel(x, y) & 0xffffffu) == (colour ? colour : clRed);
    QVERIFY(painted);
}

void ClockAndPanelTest::eachPaceRunsTheShortTimersAtItsPeriod_data()
{
    QTest::addColumn<QString>("pace");
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("captionEnd");
    QTest::newRow("easy") << "easy" << 40 << QString::fromUtf8(" ― easy");
    QTest::newRow("normal, the default") << "normal" << 25 << QString::fromUtf8("開発チーム");
    QTest::newRow("hard") << "hard" << 16 << QString::fromUtf8(" ― hard");
    QTest::newRow("arcade") << "arcade" << 10 << QString::fromUtf8(" ― arcade");
}

void ClockAndPanelTest::eachPaceRunsTheShortTimersAtItsPeriod()
{
    // Requests below the pace's period run at it and still read as asked; the level clock is untouched.
    QFETCH(QString, pace);
    QFETCH(int, period);
    QFETCH(QString, captionEnd);
    GameFolder folder;
    BoxRecorder reports;
    Options options;
    options.pace = paceNamed(pace.toStdString());
    QVERIFY(options.pace);
    auto form = createForm(folder, options);
    QVERIFY(form->windowTitle().endsWith(captionEnd));
    QCOMPARE(form->Timer3->interval(), 10);
    QCOMPARE(form->Timer3->period(), period);
    uint16_t key = VK_RETURN;
    form->inkey_lKeyDown(form->inkey_l, key, Qt::NoModifier);
    for (const int cool : {3, 12}) {
        my.cool = cool;
        panelTick(*form);
        QCOMPARE(form->Timer1->interval(), cool < 10 ? 10 : 4);
        QCOMPARE(form->Timer1->period(), period);
    }
    QCOMPARE(form->Timer4->interval(), 1000);
    QCOMPARE(form->Timer4->period(), 1000);
}

QTEST_MAIN(ClockAndPanelTest)
#include "test_clock_and_panel.moc"
