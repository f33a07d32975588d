// The frame tick: the phase machine, its effects on the game, the draws it
// takes from the generator and what it leaves on the play-field.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QFontMetrics>
#include <QTest>
#include <QThread>

namespace {

using Game = StartedGame;

// Draws from a copy of the generator, to know what the tick will pick.
struct Replay {
    Random r;
    explicit Replay(uint32_t seed) { r.seed = seed; }
    int next(int n) { return r.random(n); }
    void skip(int draws)
    {
        for (int i = 0; i < draws; ++i)
            r.random(1);
    }
};

// The picker's draws on the one-word list; the seeds are chosen so that
// its one-in-a-hundred letters do not come up.
int pickerDraws(Replay &replay)
{
    replay.next(300);
    return replay.next(100) == 1 ? -1 : 2;
}

// Destination of a shake copy with the next four picks.
QRect shakeDestination(Replay &replay)
{
    const int a = replay.next(10);
    const int b = replay.next(10);
    const int c = replay.next(10);
    const int d = replay.next(10);
    return QRect(QPoint(-c, -b), QPoint(500 + d - 1, 500 + a - 1));
}

QRgb shaken(const QImage &level, const QRect &dest, int x, int y)
{
    return stretchedPixel(level, dest.left(), dest.top(), dest.right() + 1, dest.bottom() + 1, x, y);
}

// The first seed whose draw number `at` of the tick (counted from 0, the
// horizontal offset) is `want` out of random(n).
uint32_t seedGiving(int at, int n, int want)
{
    for (uint32_t seed = 1;; ++seed) {
        Replay replay(seed);
        replay.skip(at);
        if (replay.next(n) == want)
            return seed;
    }
}

// Counts the play-field's paint events and what they painted: a count that
// rises inside a handler is a repaint done at once, before the handler returns.
struct PaintCounter : QObject {
    int paints = 0;
    QRegion painted;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }
    void reset()
    {
        paints = 0;
        painted = QRegion();
    }
};

} // namespace

class FrameTickTest : public QObject {
    Q_OBJECT

private slots:
    void eachPhaseLeadsToItsNextWithItsEffects_data();
    void eachPhaseLeadsToItsNextWithItsEffects();
    void theFieldShowsTheLevelPictureFromTheTicksLastShakeCopy_data();
    void theFieldShowsTheLevelPictureFromTheTicksLastShakeCopy();
    void eachDrawingCaseShowsItsBoxesAtTheirPlaces_data();
    void eachDrawingCaseShowsItsBoxesAtTheirPlaces();
    void aWordRunsFromItsTickThroughTheAnswerToTheNextWord();
    void eachBannerTextTakesTheColourItsPickNames_data();
    void eachBannerTextTakesTheColourItsPickNames();
    void thePointsTextsAreAquaOnTheirBrush_data();
    void thePointsTextsAreAquaOnTheirBrush();
    void theWordShowsOnEveryFrameBelowGameOver_data();
    void theWordShowsOnEveryFrameBelowGameOver();
    void eachFrameAndKeyIsPaintedOnce_data();
    void eachFrameAndKeyIsPaintedOnce();
    void shakingFramesArePaintedWholeAfterSmallPaints();
    void framesOfTheRunningTimersArePaintedOnceWithThePanel_data();
    void framesOfTheRunningTimersArePaintedOnceWithThePanel();
    void theLevelBonusKeepsTheRunningClocksPeriod();
};

void FrameTickTest::eachPhaseLeadsToItsNextWithItsEffects_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("next");
    QTest::addColumn<int>("caseDraws"); // beyond the two offsets and the first shake copy
    QTest::addColumn<bool>("inputBefore");
    QTest::addColumn<bool>("inputAfter");
    QTest::addColumn<bool>("boxEmptied");
    QTest::addColumn<QByteArray>("wordAfter");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("lv");
    QTest::addColumn<bool>("clockOn");
    // Before every tick: score 1000, cool 12, time 30, point 57, lv 3, word "dog",
    // "do" typed, the level clock stopped.
    const auto plain = [](const char *name, int at, int next) {
        QTest::newRow(name) << at << next << 0 << true << true << false << QByteArray("dog") << 1000 << 12 << 30
                            << 3 << false;
    };
    const auto banner = [](const char *name, int at, int next, int draws) {
        QTest::newRow(name) << at << next << draws << true << false << true << QByteArray("dog") << 1000 << 12
                            << 30 << 3 << false;
    };
    plain("below zero", -5, -5);
    plain("zero", 0, 0);
    // Four for its shake copy; the picker's own draws are added by the test.
    QTest::newRow("new word") << 1 << 2 << 4 << false << true << false << QByteArray("cat") << 1000 << 12 << 30 << 3
                              << false;
    plain("word on offer", 2, 3);
    plain("word's last tick", 69, 70);
    QTest::newRow("MISS") << 70 << 71 << 5 << true << false << true << QByteArray() << 1000 << 12 << 30 << 3
                          << false;
    QTest::newRow("MISS, last") << 77 << 78 << 5 << true << false << true << QByteArray() << 1000 << 12 << 30 << 3
                                << false;
    QTest::newRow("end of MISS") << 78 << 1 << 0 << true << true << false << QByteArray("dog") << 1000 << 11 << 30
                                 << 3 << false;
    plain("after MISS", 79, 80);
    plain("before COOL", 99, 100);
    banner("COOL", 100, 101, 5);
    banner("COOL, last", 108, 109, 5);
    QTest::newRow("end of COOL") << 109 << 1 << 0 << true << true << false << QByteArray("dog") << 1057 << 12 << 30
                                 << 3 << false;
    plain("after COOL", 110, 111);
    plain("before NEXT LEVEL", 199, 200);
    banner("NEXT LEVEL", 200, 201, 7);
    banner("NEXT LEVEL, last", 218, 219, 7);
    QTest::newRow("end of NEXT LEVEL") << 219 << 1 << 0 << true << true << false << QByteArray("dog") << 2200 << 0
                                       << 40 << 3 << true;
    plain("after NEXT LEVEL", 220, 221);
    plain("before GAMEOVER", 299, 300);
    banner("GAMEOVER", 300, 301, 6);
    banner("GAMEOVER, last", 318, 319, 6);
    QTest::newRow("GAMEOVER repeats") << 319 << 300 << 0 << true << true << false << QByteArray("dog") << 1000
                                      << 12 << 30 << 3 << false;
    plain("after GAMEOVER", 320, 321);
    plain("before CLEAR", 399, 400);
    QTest::newRow("CLEAR") << 400 << 401 << 7 << true << false << true << QByteArray("dog") << 1000 << 12 << 30
                           << 11 << false;
    QTest::newRow("CLEAR, held") << 401 << 401 << 7 << true << false << true << QByteArray("dog") << 1000 << 12
                                 << 30 << 11 << false;
    QTest::newRow("CLEAR, 402") << 402 << 401 << 7 << true << false << true << QByteArray("dog") << 1000 << 12
                                << 30 << 11 << false;
    plain("after CLEAR", 403, 404);
    plain("far beyond", 100000, 100001);
}

void FrameTickTest::eachPhaseLeadsToItsNextWithItsEffects()
{
    // The state table: the next phase, the case's effects and the number of draws, 6 plus the case's.
    QFETCH(int, at);
    QFETCH(int, next);
    QFETCH(int, caseDraws);
    QFETCH(bool, inputBefore);
    QFETCH(bool, inputAfter);
    QFETCH(bool, boxEmptied);
    QFETCH(QByteArray, wordAfter);
    QFETCH(int, score);
    QFETCH(int, cool);
    QFETCH(int, time);
    QFETCH(int, lv);
    QFETCH(bool, clockOn);
    Game g;
    g.form->Timer4->setEnabled(false);
    my.score = 1000;
    my.cool = 12;
    my.lv = 3;
    point = 57;
    word = "dog";
    input_on = inputBefore;
    g.form->inkey_l->setText("do");
    phase = at;
    const uint32_t seed = 20240611u;
    randomGen.seed = seed;

    Replay replay(seed);
    replay.skip(6);
    int draws = 6 + caseDraws;
    if (at == 1) {
        const int picker = pickerDraws(replay);
        QVERIFY2(picker > 0, "the seed must not give random letters");
        draws += picker;
    }

    g.tick();
    QCOMPARE(phase, next);
    Replay expected(seed);
    expected.skip(draws);
    QCOMPARE(randomGen.seed, expected.r.seed);
    QCOMPARE(input_on, inputAfter);
    QCOMPARE(word, wordAfter.toStdString());
    QCOMPARE(g.form->inkey_l->text(), std::string(boxEmptied ? "" : "do"));
    QCOMPARE(my.score, score);
    QCOMPARE(my.cool, cool);
    QCOMPARE(my.time, time);
    QCOMPARE(my.lv, lv);
    QCOMPARE(g.form->Timer4->enabled(), clockOn);
    QCOMPARE(point, 57);
    QCOMPARE(warn_t, 0);
    QVERIFY(g.boxes.boxes.isEmpty());
}

void FrameTickTest::theFieldShowsTheLevelPictureFromTheTicksLastShakeCopy_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QByteArray>("typed");
    // The plain tick's field is its one shake copy with "do" typed boxes; the cases
    // copy again over the word and the boxes.
    QTest::newRow("plain tick") << 10 << 20240611u << QByteArray();
    QTest::newRow("plain tick, other picks") << 40 << 987654321u << QByteArray();
    QTest::newRow("new word") << 1 << 3141592653u << QByteArray("do");
    QTest::newRow("MISS") << 71 << 271828182u << QByteArray("do");
    QTest::newRow("COOL") << 101 << 1618033988u << QByteArray("do");
    QTest::newRow("NEXT LEVEL, odd") << 201 << 55555u << QByteArray("do");
    QTest::newRow("GAMEOVER, odd") << 301 << 4000000000u << QByteArray("do");
    // This seed's flash pick is 1: no yellow field.
    QTest::newRow("CLEAR without flash") << 401 << 987654321u << QByteArray("do");
}

void FrameTickTest::theFieldShowsTheLevelPictureFromTheTicksLastShakeCopy()
{
    // The 50x50 block stretched onto (-c, -b, 500 + d, 500 + a) with the picks after the two offsets.
    QFETCH(int, at);
    QFETCH(uint, seed);
    QFETCH(QByteArray, typed);
    Game g;
    word = "dog";
    g.form->inkey_l->setText(typed.toStdString());
    phase = at;
    randomGen.seed = seed;

    Replay replay(seed);
    replay.skip(2);
    QRect dest = shakeDestination(replay);
    if (at == 1) {
        QVERIFY(pickerDraws(replay) > 0);
        dest = shakeDestination(replay);
    } else if (at >= 70) {
        dest = shakeDestination(replay);
        if (at >= 400)
            QVERIFY2(replay.next(2) != 0, "the seed must not flash the field");
    }
    g.tick();
    const QImage field = surface(*g.form);
    // Away from the count meter, the banners and texts, and the time bar.
    const auto overlaid = [](int x, int y) {
        return (y <= 30 && x >= 120 && x <= 490) || (y >= 135 && y < 258) || (y >= 258 && y < 272 && x >= 175)
               || (y >= 345 && y < 365);
    };
    const QRect still(0, 0, 500, 500);
    int compared = 0;
    int telling = 0;
    int wrong = 0;
    QString first;
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x) {
            if (overlaid(x, y))
                continue;
            ++compared;
            const QRgb expected = shaken(g.level, dest, x, y);
            // Pixels where these picks show: an unshaken copy would differ there.
            telling += expected != shaken(g.level, still, x, y);
            if (field.pixel(x, y) != expected && wrong++ == 0)
                first = QStringLiteral("(%1, %2)").arg(x).arg(y);
        }
    QVERIFY(compared > 150000);
    QVERIFY2(telling > 1000, qPrintable(QString::number(telling)));
    QVERIFY2(wrong == 0, qPrintable(QStringLiteral("%1 pixels differ, first at %2").arg(wrong).arg(first)));
}

void FrameTickTest::eachDrawingCaseShowsItsBoxesAtTheirPlaces_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<uint>("seed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("brush");
    QTest::addColumn<QList<int>>("picks");    // the case's picks after its shake copy
    QTest::addColumn<int>("sizePick");        // index into picks, -1 for 20 points
    QTest::addColumn<bool>("offsets");
    QTest::addColumn<int>("y");
    QTest::addColumn<QRgb>("flash");          // 0 for none
    QTest::addColumn<QString>("second");      // the smaller text, if any
    QTest::addColumn<QPoint>("secondAt");
    QTest::addColumn<int>("secondSize");      // points, or 24 + picks[2] when -1
    QTest::addColumn<QRgb>("secondBrush");
    const QRgb none = 0;
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb pale = qRgb(128, 255, 255);
    const QPoint nowhere;
    QTest::newRow("new word") << 1 << 20240611u << "cat" << blue << QList<int>{} << -1 << false << 230 << none
                              << "" << nowhere << 0 << none;
    QTest::newRow("MISS") << 70 << 271828182u << "MISS" << qRgb(255, 0, 0) << QList<int>{2} << -1 << true << 150
                          << none << "" << nowhere << 0 << none;
    QTest::newRow("COOL, even") << 100 << 1618033988u << "COOL!!" << qRgb(255, 128, 255) << QList<int>{3} << -1
                                << true << 150 << none << "+57" << QPoint(230, 230) << 18 << blue;
    QTest::newRow("COOL, odd") << 107 << 55555u << "COOL!!" << qRgb(255, 128, 255) << QList<int>{3} << -1 << true
                               << 150 << none << "+57" << QPoint(230, 230) << 18 << aqua;
    QTest::newRow("NEXT LEVEL, even") << 200 << 20240611u << "NEXT LEVEL!!" << pale << QList<int>{10, 3, 5} << 0
                                      << true << 150 << qRgb(255, 255, 255) << "+1200" << QPoint(185, 220) << -1
                                      << blue;
    QTest::newRow("NEXT LEVEL, odd") << 215 << 4000000000u << "NEXT LEVEL!!" << pale << QList<int>{10, 3, 5} << 0
                                     << true << 150 << none << "+1200" << QPoint(185, 220) << -1
                                     << qRgb(255, 255, 255);
    QTest::newRow("GAMEOVER, even") << 318 << 987654321u << "GAMEOVER!!" << qRgb(64, 0, 0) << QList<int>{20, 3}
                                    << 0 << false << 150 << qRgb(255, 0, 0) << "" << nowhere << 0 << none;
    QTest::newRow("GAMEOVER, odd") << 305 << 271828182u << "GAMEOVER!!" << qRgb(64, 0, 0) << QList<int>{20, 3}
                                   << 0 << false << 150 << none << "" << nowhere << 0 << none;
    // Flash or not by the first pick: 0 for the first seed, 1 for the second.
    QTest::newRow("CLEAR, flash") << 400 << 3141592653u << "CLEAR!!" << pale << QList<int>{2, 10, 3} << 1 << true
                                  << 150 << qRgb(255, 255, 0) << "" << nowhere << 0 << none;
    QTest::newRow("CLEAR, no flash") << 401 << 987654321u << "CLEAR!!" << pale << QList<int>{2, 10, 3} << 1
                                     << true << 150 << none << "" << nowhere << 0 << none;
}

void FrameTickTest::eachDrawingCaseShowsItsBoxesAtTheirPlaces()
{
    // Each text on its brush at its centred place, with the banner offsets where they apply,
    // over the fresh shake copy or the full-field flash with its aqua outline.
    QFETCH(int, at);
    QFETCH(uint, seed);
    QFETCH(QString, text);
    QFETCH(QRgb, brush);
    QFETCH(QList<int>, picks);
    QFETCH(int, sizePick);
    QFETCH(bool, offsets);
    QFETCH(int, y);
    QFETCH(QRgb, flash);
    QFETCH(QString, second);
    QFETCH(QPoint, secondAt);
    QFETCH(int, secondSize);
    QFETCH(QRgb, secondBrush);
    Game g;
    my.cool = 12;
    point = 57;
    word = "dog";
    phase = at;
    randomGen.seed = seed;

    Replay replay(seed);
    const int dx = replay.next(30) - 15;
    const int dy = replay.next(20) - 10;
    replay.skip(4);
    if (at == 1)
        QVERIFY(pickerDraws(replay) > 0);
    const QRect dest = shakeDestination(replay);
    QList<int> picked;
    for (int n : picks)
        picked << replay.next(n);
    if (at >= 400)
        QCOMPARE(picked[0] == 0, flash != 0);

    g.tick();
    const QImage field = surface(*g.form);
    const auto background = [&](int x, int y) {
        if (flash == 0)
            return shaken(g.level, dest, x, y);
        return (x == 0 || y == 0 || x == 499 || y == 499) ? aqua : (flash | 0xff000000u);
    };
    for (const QPoint p : {QPoint(0, 250), QPoint(499, 250), QPoint(250, 499), QPoint(0, 499), QPoint(10, 100),
                           QPoint(480, 450), QPoint(250, 300), QPoint(60, 60)})
        QCOMPARE(field.pixel(p), background(p.x(), p.y()));

    const int size = sizePick < 0 ? 20 : 20 + picked[sizePick];
    const QRect cell = textCell(text, size, offsets ? dx : 0, offsets ? y + dy : y, true);
    QCOMPARE(field.pixel(cell.x(), cell.y()), brush);
    QCOMPARE(field.pixel(cell.x() + cell.width() - 1, cell.y()), brush);
    QCOMPARE(field.pixel(cell.x() - 1, cell.y()), background(cell.x() - 1, cell.y()));
    QCOMPARE(field.pixel(cell.x() + cell.width(), cell.y()), background(cell.x() + cell.width(), cell.y()));
    QCOMPARE(field.pixel(cell.x(), cell.y() - 1), background(cell.x(), cell.y() - 1));
    QCOMPARE(field.pixel(cell.x() + cell.width() / 2, cell.y() + cell.height()), background(cell.x() + cell.width() / 2, cell.y() + cell.height()));

    if (second.isEmpty())
        return;
    const int points = secondSize > 0 ? secondSize : 24 + picked[2];
    const QRect small = textCell(second, points, secondAt.x(), secondAt.y(), false);
    QCOMPARE(field.pixel(small.x(), small.y()), secondBrush);
    QCOMPARE(field.pixel(small.x() + small.width() - 1, small.y()), secondBrush);
    QCOMPARE(field.pixel(small.x() - 1, small.y()), background(small.x() - 1, small.y()));
    QCOMPARE(field.pixel(small.x() + small.width(), small.y()), background(small.x() + small.width(), small.y()));
}

void FrameTickTest::aWordRunsFromItsTickThroughTheAnswerToTheNextWord()
{
    // The tick, the key handler and the tick again: word, answer, COOL!!, score, next word, then a timeout.
    Game g;
    randomGen.seed = 20240611u;
    g.tick();
    QCOMPARE(phase, 2);
    QCOMPARE(word, std::string("cat"));
    QVERIFY(input_on);

    // A key flashes the word on the very cell the tick drew it on, in the font the tick left.
    const QImage drawn = surface(*g.form);
    QTest::keyClick(g.form->inkey_l, 'c');
    const QImage flashed = surface(*g.form);
    const QRect cell = textCell("cat", 20, 0, 230, true);
    for (const int x : {cell.x(), cell.x() + cell.width() - 1}) {
        QCOMPARE(drawn.pixel(x, cell.y()), qRgb(0, 0, 255));
        QCOMPARE(flashed.pixel(x, cell.y()), aqua);
    }
    for (const int x : {cell.x() - 1, cell.x() + cell.width()})
        QCOMPARE(flashed.pixel(x, cell.y()), drawn.pixel(x, cell.y()));

    QTest::keyClicks(g.form->inkey_l, "at");
    QTest::keyClick(g.form->inkey_l, Qt::Key_Return);
    QCOMPARE(phase, 100);
    QCOMPARE(point, (41 - 30) * 3 + 96);
    g.tick();
    QCOMPARE(phase, 101);
    QVERIFY(!input_on);
    QCOMPARE(g.form->inkey_l->text(), std::string());
    // Keys during the banner change nothing.
    QTest::keyClick(g.form->inkey_l, Qt::Key_Return);
    QCOMPARE(phase, 101);
    for (int i = 0; i < 8; ++i)
        g.tick();
    QCOMPARE(phase, 109);
    QCOMPARE(my.score, 0);
    g.tick();
    QCOMPARE(phase, 1);
    QCOMPARE(my.score, 129);
    QCOMPARE(my.cool, 1);

    g.tick();
    QCOMPARE(phase, 2);
    QVERIFY(input_on);
    // 69 ticks with the word on offer, phases 1 to 69.
    for (int i = 0; i < 68; ++i)
        g.tick();
    QCOMPARE(phase, 70);
    // Still open until the MISS tick.
    QVERIFY(input_on);
    QCOMPARE(word, std::string("cat"));
    g.tick();
    QVERIFY(!input_on);
    QCOMPARE(word, std::string());
    for (int i = 0; i < 8; ++i)
        g.tick();
    QCOMPARE(phase, 1);
    QCOMPARE(my.cool, 0);
    QCOMPARE(my.score, 129);
    QVERIFY(g.boxes.boxes.isEmpty());
}

void FrameTickTest::eachBannerTextTakesTheColourItsPickNames_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("colourDraw");       // which draw of the tick picks the colour
    QTest::addColumn<QList<QRgb>>("colours");  // by the value picked
    QTest::addColumn<int>("sizeDraw");         // the draw picking the size, -1 for 20 points
    QTest::addColumn<QRgb>("brush");
    QTest::addColumn<bool>("offsets");
    const QRgb red = qRgb(255, 0, 0), white = qRgb(255, 255, 255), blue = qRgb(0, 0, 255);
    const QRgb pale = qRgb(128, 255, 255);
    // Draws 0 to 5: the two offsets and the first shake copy; 6 to 9 the case's copy.
    QTest::newRow("MISS") << 70 << "MISS" << 10 << QList<QRgb>{red, qRgb(0, 0, 0)} << -1 << red << true;
    QTest::newRow("COOL!!") << 100 << "COOL!!" << 10 << QList<QRgb>{qRgb(255, 255, 0), white, qRgb(255, 0, 255)}
                            << -1 << qRgb(255, 128, 255) << true;
    QTest::newRow("NEXT LEVEL!!") << 201 << "NEXT LEVEL!!" << 11 << QList<QRgb>{blue, white, aqua} << 10 << pale
                                  << true;
    QTest::newRow("GAMEOVER!!") << 301 << "GAMEOVER!!" << 11 << QList<QRgb>{red, white, qRgb(128, 0, 0)} << 10
                                << qRgb(64, 0, 0) << false;
    QTest::newRow("CLEAR!!") << 401 << "CLEAR!!" << 12 << QList<QRgb>{blue, white, aqua} << 11 << pale << true;
}

void FrameTickTest::eachBannerTextTakesTheColourItsPickNames()
{
    // For every value of the colour pick, its colour is the one the banner's letters show most.
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(int, colourDraw);
    QFETCH(QList<QRgb>, colours);
    QFETCH(int, sizeDraw);
    QFETCH(QRgb, brush);
    QFETCH(bool, offsets);
    for (int pick = 0; pick < colours.size(); ++pick) {
        Game g;
        my.cool = 12;
        point = 57;
        phase = at;
        const uint32_t seed = seedGiving(colourDraw, static_cast<int>(colours.size()), pick);
        randomGen.seed = seed;
        Replay replay(seed);
        const int dx = replay.next(30) - 15;
        const int dy = replay.next(20) - 10;
        int size = 20;
        if (sizeDraw >= 0) {
            replay.skip(sizeDraw - 2);
            size += replay.next(at >= 300 && at < 400 ? 20 : 10);
        }
        g.tick();
        const QRect cell = textCell(text, size, offsets ? dx : 0, offsets ? 150 + dy : 150, true);
        const QImage field = surface(*g.form);
        QCOMPARE(field.pixel(cell.x(), cell.y()), brush);
        const QRgb want = colours[pick];
        for (const QRgb other : colours) {
            if (other == want || other == brush)
                continue;
            const int wanted = want == brush ? 0 : countOf(field, cell, want);
            QVERIFY2(countOf(field, cell, other) < std::max(wanted, 1),
                     qPrintable(QStringLiteral("pick %1: %2 pixels of %3, %4 of the picked %5").arg(pick)
                                    .arg(countOf(field, cell, other)).arg(other, 0, 16).arg(wanted).arg(want, 0, 16)));
        }
        if (want != brush)
            QVERIFY2(countOf(field, cell, want) > 10, qPrintable(QStringLiteral("pick %1").arg(pick)));
    }
}

void FrameTickTest::thePointsTextsAreAquaOnTheirBrush_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("sizeDraw"); // -1 for 18 points, else 24 + that draw of random(5)
    QTest::addColumn<QRgb>("brush");
    QTest::newRow("COOL, even") << 100 << "+57" << QPoint(230, 230) << -1 << qRgb(0, 0, 255);
    QTest::newRow("COOL, odd: only the box shows") << 101 << "+57" << QPoint(230, 230) << -1 << aqua;
    QTest::newRow("NEXT LEVEL, even") << 200 << "+1200" << QPoint(185, 220) << 12 << qRgb(0, 0, 255);
    QTest::newRow("NEXT LEVEL, odd") << 201 << "+1200" << QPoint(185, 220) << 12 << qRgb(255, 255, 255);
}

void FrameTickTest::thePointsTextsAreAquaOnTheirBrush()
{
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    QFETCH(int, sizeDraw);
    QFETCH(QRgb, brush);
    Game g;
    my.cool = 12;
    point = 57;
    phase = at;
    const uint32_t seed = 20240611u;
    randomGen.seed = seed;
    Replay replay(seed);
    replay.skip(std::max(sizeDraw, 0));
    const int size = sizeDraw < 0 ? 18 : 24 + replay.next(5);
    g.tick();
    const QImage field = surface(*g.form);
    const QRect cell = textCell(text, size, place.x(), place.y(), false);
    QCOMPARE(field.pixel(cell.x(), cell.y()), brush);
    if (brush == aqua)
        QCOMPARE(countOf(field, cell, aqua), cell.width() * cell.height());
    else
        QVERIFY2(countOf(field, cell, aqua) > 10, qPrintable(QString::number(countOf(field, cell, aqua))));
}

void FrameTickTest::theWordShowsOnEveryFrameBelowGameOver_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("shown");
    // Ticks with no drawing case after step 5, so its drawing is what the frame keeps.
    QTest::newRow("on offer") << 2 << true;
    QTest::newRow("on offer, later") << 45 << true;
    QTest::newRow("on offer, last") << 69 << true;
    QTest::newRow("end of MISS") << 78 << true;
    QTest::newRow("end of COOL") << 109 << true;
    QTest::newRow("end of NEXT LEVEL") << 219 << true;
    QTest::newRow("below GAMEOVER") << 299 << true;
    QTest::newRow("GAMEOVER repeats") << 319 << false;
    QTest::newRow("after GAMEOVER") << 320 << false;
}

void FrameTickTest::theWordShowsOnEveryFrameBelowGameOver()
{
    // Aqua on blue at the centred cell from step 5, or only the picture from "GAMEOVER!!" on.
    QFETCH(int, at);
    QFETCH(bool, shown);
    Game g;
    word = "dog";
    phase = at;
    const uint32_t seed = 20240611u;
    randomGen.seed = seed;
    Replay replay(seed);
    replay.skip(2);
    const QRect dest = shakeDestination(replay);
    g.tick();
    const QImage field = surface(*g.form);
    const QRect cell = textCell("dog", 20, 0, 230, true);
    for (const QPoint corner : {QPoint(cell.x(), cell.y()), QPoint(cell.x() + cell.width() - 1, cell.y() + cell.height() - 1)})
        QCOMPARE(field.pixel(corner), shown ? qRgb(0, 0, 255) : shaken(g.level, dest, corner.x(), corner.y()));
    QCOMPARE(countOf(field, cell, aqua) > 10, shown);
}

void FrameTickTest::eachFrameAndKeyIsPaintedOnce_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<bool>("key");
    QTest::addColumn<QRect>("later"); // what the event loop paints after the handler, but the edit box
    const QRect field(0, 0, 500, 500);
    // The word flashes in its cell (worked out in the test, in the form's faces) and no more,
    // painted with the edit box's echo of the key.
    QTest::newRow("a key while a word is on offer") << 10 << true << QRect();
    QTest::newRow("new word") << 1 << false << field;
    QTest::newRow("word on offer") << 10 << false << field;
    QTest::newRow("end of COOL") << 109 << false << field;
    // A banner's frame draws the banner and then the meter over it: one paint of both.
    QTest::newRow("MISS") << 70 << false << field;
    QTest::newRow("COOL") << 100 << false << field;
    QTest::newRow("NEXT LEVEL") << 200 << false << field;
    QTest::newRow("GAMEOVER") << 300 << false << field;
    QTest::newRow("CLEAR") << 400 << false << field;
}

void FrameTickTest::eachFrameAndKeyIsPaintedOnce()
{
    // One paint of the field for a frame and for a key, by the event loop once the handler
    // is done, and never the same frame again.
    QFETCH(int, at);
    QFETCH(bool, key);
    QFETCH(QRect, later);
    Game g;
    QVERIFY(QTest::qWaitForWindowExposed(g.form.get()));
    // Only the frame of this test is drawn.
    for (Timer *timer : {g.form->Timer1, g.form->Timer3, g.form->Timer4})
        timer->setEnabled(false);
    word = "dog";
    input_on = true;
    phase = at;
    randomGen.seed = 20240611u;
    if (key)
        g.form->runFrame();
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    PaintCounter counter;
    g.form->cg->installEventFilter(&counter);
    if (key)
        QTest::keyClick(g.form->inkey_l, 'd');
    else
        g.form->runFrame();
    QCOMPARE(counter.paints, 0);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(counter.paints, 1);
    if (key) {
        // The flash, its glyphs leaning out of the cell, and no more of the field.
        const QRect cell = textCell("dog", 20, 0, 230, true);
        QVERIFY2(counter.painted.boundingRect().contains(cell),
                 qPrintable(QStringLiteral("painted %1").arg(QDebug::toString(counter.painted))));
        QVERIFY(cell.adjusted(-cell.height(), -3, cell.height(), 3).contains(counter.painted.boundingRect()));
    } else {
        // The edit box fills itself: the field under it is never painted.
        QCOMPARE(counter.painted, QRegion(later).subtracted(g.form->inkey_l->geometry()));
    }
}

void FrameTickTest::shakingFramesArePaintedWholeAfterSmallPaints()
{
    // What the screen showed after a key's flash and after a banner's meter must not cut
    // the next shaking frames into pieces where a row happened not to change: each is
    // painted whole, the field around the edit box.
    Game g;
    QVERIFY(QTest::qWaitForWindowExposed(g.form.get()));
    for (Timer *timer : {g.form->Timer1, g.form->Timer3, g.form->Timer4})
        timer->setEnabled(false);
    const QRegion whole = QRegion(0, 0, 500, 500).subtracted(g.form->inkey_l->geometry());
    word = "dog";
    input_on = true;
    phase = 10;
    randomGen.seed = 20240611u;
    PaintCounter counter;
    g.form->cg->installEventFilter(&counter);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    const auto frame = [&](const char *what) {
        counter.reset();
        g.tick();
        settle();
        QVERIFY2(counter.painted == whole, qPrintable(QStringLiteral("%1: painted %2").arg(what, QDebug::toString(counter.painted))));
    };
    for (int round = 0; round < 8; ++round) {
        frame("a word on offer");
        QTest::keyClick(g.form->inkey_l, 'd');
        settle();
        frame("the frame after a key");
        frame("the next");
    }
    phase = 100;
    for (int tick = 0; tick < 8; ++tick) {
        counter.reset();
        g.tick();
        settle();
        QVERIFY2(whole.subtracted(counter.painted).isEmpty(), qPrintable(QDebug::toString(counter.painted)));
    }
}

void FrameTickTest::framesOfTheRunningTimersArePaintedOnceWithThePanel_data()
{
    QTest::addColumn<bool>("calm");
    // The shaking picture is painted whole; the calm one only where the frame differs from
    // what the screen shows, which is asked for as the frame ends.
    QTest::newRow("game look") << false;
    QTest::newRow("calm look") << true;
}

void FrameTickTest::framesOfTheRunningTimersArePaintedOnceWithThePanel()
{
    // As in play: the frame timer with the status panel ticking in its wake. The time bar
    // shrinks with every frame (and the game look's panel changes colour), and each frame with
    // its panel reaches the screen in one paint of the field.
    QFETCH(bool, calm);
    Options options;
    options.calm = calm;
    Game g(options);
    QVERIFY(QTest::qWaitForWindowExposed(g.form.get()));
    word = "dog";
    input_on = true;
    phase = 5;
    QVERIFY(QTest::qWaitFor([] { return phase >= 8; }, 5000));
    PaintCounter counter;
    g.form->cg->installEventFilter(&counter);
    const int from = phase;
    QVERIFY(QTest::qWaitFor([from] { return phase >= from + 16; }, 5000));
    const int frames = phase - from;
    QVERIFY(phase < 70);
    // A frame still being painted as the wait ends, or one that missed its turn on a busy
    // machine, but never two paints a frame nor none.
    QVERIFY2(counter.paints >= frames - 2 && counter.paints <= frames + 1,
             qPrintable(QStringLiteral("%1 paints for %2 frames").arg(counter.paints).arg(frames)));
}

void FrameTickTest::theLevelBonusKeepsTheRunningClocksPeriod()
{
    // The end of "NEXT LEVEL!!" switches the running clock on: its next second is not put off.
    Game g;
    QVERIFY(g.form->Timer4->ticking());
    QThread::msleep(400);
    phase = 219;
    g.tick();
    QCOMPARE(phase, 1);
    QVERIFY(g.form->Timer4->ticking());
    QVERIFY2(g.form->Timer4->remainingTime() <= 650, qPrintable(QString::number(g.form->Timer4->remainingTime())));
}

QTEST_MAIN(FrameTickTest)
#include "test_frame_tick.moc"
