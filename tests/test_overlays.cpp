// The overlays of the frame tick, read off the play-field's pixels: typed
// boxes, count meter, five-second warning and word time bar.

#include "app/text.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "support/test_support.h"

#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <functional>

class OverlaysTest : public QObject {
    Q_OBJECT

private slots:
    void everyTypedByteGetsABox_data();
    void everyTypedByteGetsABox();
    void theCountMeterShowsOneCellPerWordAndTheGoal_data();
    void theCountMeterShowsOneCellPerWordAndTheGoal();
    void theWarningStepsAcrossTheFieldWithAlternatingBoxes_data();
    void theWarningStepsAcrossTheFieldWithAlternatingBoxes();
    void theWarningRepeatsWhileFiveSecondsAreLeft();
    void theTimeBarShrinksAndChangesColourWithThePhase_data();
    void theTimeBarShrinksAndChangesColourWithThePhase();
    void theMeterAndTheWarningAreDrawnOverABanner();
};

// The level picture of these tests: one colour, so whatever is not grey on
// the field was drawn over it, however the picture was shaken.
static const QRgb grey = qRgb(100, 100, 100);
static const QRgb cellBlue = qRgb(0, 128, 192);
static const QRgb cellPink = qRgb(255, 0, 128);

// A game at level 1 over the grey picture, with the word cleared so only the
// overlays stand on the field.
static std::unique_ptr<TForm1> startOnPlainPicture(const GameFolder &folder)
{
    QImage plain(50, 50, QImage::Format_RGB32);
    plain.fill(grey);
    if (!plain.save(folder.file("cg/1.bmp"), "BMP"))
        qFatal("cannot write the plain picture");
    auto form = createForm(folder);
    uint16_t key = VK_RETURN;
    form->inkey_lKeyDown(form->inkey_l, key, Qt::NoModifier);
    word.clear();
    randomGen.seed = 20240611;
    return form;
}

static void tick(TForm1 &form)
{
    form.Timer1Timer(form.Timer1);
}

// The first pixel of the area that differs from expected(x, y), or empty.
static QString mismatch(const QImage &img, const QRect &area, const std::function<QRgb(int, int)> &expected)
{
    const QRect clipped = area & img.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x) {
            const QRgb want = expected(x, y);
            if (img.pixel(x, y) != want)
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(img.pixel(x, y), 8, 16)
                    .arg(want, 8, 16);
        }
    return QString();
}

// (left, top, right, bottom) with right and bottom exclusive, as the game
// draws rectangles.
static QRect box(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

static bool onEdge(const QRect &r, int x, int y)
{
    return x == r.left() || x == r.right() || y == r.top() || y == r.bottom();
}

static QString rectMismatch(const QImage &img, const QRect &r, QRgb outline, QRgb inside)
{
    return mismatch(img, r, [&](int x, int y) { return onEdge(r, x, y) ? outline : inside; });
}

// The pixels of the area in exactly this colour, as a bounding rectangle.
static QRect extentOf(const QImage &img, const QRect &area, QRgb colour)
{
    QRect found;
    const QRect clipped = area & img.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y)
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            if (img.pixel(x, y) == colour)
                found |= QRect(x, y, 1, 1);
    return found;
}

void OverlaysTest::everyTypedByteGetsABox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("boxes");
    QTest::newRow("nothing typed") << "" << 0;
    QTest::newRow("one letter") << "a" << 1;
    QTest::newRow("a double-byte character counts two") << QString::fromUtf8("あ") << 2;
    QTest::newRow("seventeen letters end at the field's edge") << "abcdefghijklmnopq" << 17;
    QTest::newRow("the eighteenth box is cut at the edge") << "abcdefghijklmnopqr" << 18;
    QTest::newRow("later boxes lie outside") << "abcdefghijklmnopqrstuvwxyz0123" << 30;
}

void OverlaysTest::everyTypedByteGetsABox()
{
    // One aqua-and-blue box (20k+135, 260, 20k+153, 270) per byte of the edit text.
    QFETCH(QString, typed);
    QFETCH(int, boxes);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    form->inkey_l->setText(toCp932(typed));
    phase = 10;
    tick(*form);
    const QImage field = surface(*form);

    const QRect row = box(0, 255, 500, 275);
    const QString wrong = mismatch(field, row, [&](int x, int y) {
        for (int k = 1; k <= boxes; ++k) {
            const QRect r = box(20 * k + 135, 260, 20 * k + 153, 270);
            if (r.contains(x, y))
                return onEdge(r, x, y) ? aqua : blue;
        }
        return grey;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    if (boxes >= 17) {
        QVERIFY(rectMismatch(field, box(475, 260, 493, 270), aqua, blue).isEmpty());
        // Box 18 keeps its left edge; its right edge would be at x = 512.
        QCOMPARE(field.pixel(495, 265), boxes >= 18 ? aqua : grey);
        QCOMPARE(field.pixel(499, 265), boxes >= 18 ? blue : grey);
    }
}

void OverlaysTest::theCountMeterShowsOneCellPerWordAndTheGoal_data()
{
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("phaseBefore");
    QTest::newRow("no words, odd phase") << 0 << 10;
    QTest::newRow("below zero draws no cell") << -1 << 11;
    QTest::newRow("nine, even phase") << 9 << 11;
    QTest::newRow("ten reaches the goal") << 10 << 10;
    QTest::newRow("twenty runs past the frame") << 20 << 11;
}

void OverlaysTest::theCountMeterShowsOneCellPerWordAndTheGoal()
{
    // Frame, one cell per word (pink from ten) and the red goal line; outlines blink with the phase.
    QFETCH(int, cool);
    QFETCH(int, phaseBefore);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    phase = phaseBefore;
    my.cool = cool;
    tick(*form);
    QCOMPARE(phase, phaseBefore + 1);
    const QImage field = surface(*form);

    const QRgb pen = phase % 2 == 0 ? blue : white;
    const QRect frame = box(120, 0, 490, 30);
    const QString wrong = mismatch(field, box(100, 0, 500, 45), [&](int x, int y) {
        if (x == 301 && y >= 1 && y <= 28)
            return red;
        for (int k = cool; k >= 1; --k) {
            const QRect cell = box(20 * k + 101, 1, 20 * k + 120, 29);
            if (cell.contains(x, y))
                return onEdge(cell, x, y) ? pen : (k <= 9 ? cellBlue : cellPink);
        }
        if (frame.contains(x, y))
            return onEdge(frame, x, y) ? pen : white;
        return grey;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // Spot checks of the places the player reads.
    QCOMPARE(field.pixel(301, 0), pen);
    QCOMPARE(field.pixel(310, 15), cool >= 10 ? cellPink : white);
    QCOMPARE(field.pixel(290, 15), cool >= 9 ? cellBlue : white);
    QCOMPARE(field.pixel(495, 15), cool >= 19 ? cellPink : grey);
}

void OverlaysTest::theWarningStepsAcrossTheFieldWithAlternatingBoxes_data()
{
    QTest::addColumn<int>("time");
    QTest::addColumn<int>("warnBefore");
    QTest::addColumn<int>("phaseBefore");
    QTest::addColumn<int>("step"); // warn_t when drawn, 0 when not
    QTest::addColumn<int>("warnAfter");
    QTest::addColumn<int>("phaseAfter");
    QTest::addColumn<bool>("timeBar");
    QTest::newRow("starts at five seconds") << 5 << 0 << 10 << 1 << 2 << 11 << true;
    QTest::newRow("not at six seconds") << 6 << 0 << 10 << 0 << 0 << 11 << true;
    QTest::newRow("runs on after five") << 4 << 3 << 10 << 3 << 4 << 11 << true;
    QTest::newRow("an even step has a white box") << 5 << 10 << 10 << 10 << 11 << 11 << true;
    QTest::newRow("the last step lies past the field") << 5 << 34 << 10 << 34 << 35 << 11 << true;
    QTest::newRow("the reset tick has no time bar") << 5 << 35 << 10 << 0 << 0 << 11 << false;
    QTest::newRow("a tick the phase machine ends leaves it") << 5 << 10 << 78 << 0 << 10 << 1 << false;
}

void OverlaysTest::theWarningStepsAcrossTheFieldWithAlternatingBoxes()
{
    // The text at (20*warn_t - 100, 75) on black or white by parity; its size is drawn only when shown.
    QFETCH(int, time);
    QFETCH(int, warnBefore);
    QFETCH(int, phaseBefore);
    QFETCH(int, step);
    QFETCH(int, warnAfter);
    QFETCH(int, phaseAfter);
    QFETCH(bool, timeBar);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    my.time = time;
    warn_t = warnBefore;
    phase = phaseBefore;
    Random replay = randomGen;
    tick(*form);
    QCOMPARE(warn_t, warnAfter);
    QCOMPARE(phase, phaseAfter);

    // Banner offsets and one shake copy; the size pick when drawn.
    for (int i = 0; i < 6; ++i)
        replay.random(10);
    const int size = 20 + (step ? replay.random(15) : 0);
    QCOMPARE(randomGen.seed, replay.seed);

    const QImage field = surface(*form);
    const QRect band = box(0, 40, 500, 200);
    if (step) {
        Canvas measure(1, 1);
        measure.setFontStyle(true, true);
        measure.setFontSize(size);
        const int w = measure.textWidth(texts::fiveSecondsLeft);
        const int h = QFontMetrics(measure.font()).height();
        const int x = 20 * step - 100;
        const QRgb brush = step % 2 ? black : white;
        QCOMPARE(form->cg->canvas().fontSize(), size);
        QCOMPARE(extentOf(field, band, brush), box(x, 75, x + w, 75 + h) & field.rect());
        if (std::min(x + w, 500) - std::max(x, 0) > 40)
            QVERIFY(countOf(field, band, fuchsia) > 10);
    } else {
        QCOMPARE(countOf(field, band, grey), band.width() * band.height());
    }
    QCOMPARE(field.pixel(166, 356) != grey, timeBar);
}

void OverlaysTest::theWarningRepeatsWhileFiveSecondsAreLeft()
{
    // 34 drawing ticks, a reset tick without time bar, then a new run while five seconds are left.
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    my.time = 5;
    phase = 2;
    for (int n = 1; n <= 34; ++n) {
        tick(*form);
        QCOMPARE(warn_t, n + 1);
        QVERIFY(surface(*form).pixel(166, 356) != grey);
    }
    tick(*form);
    QCOMPARE(warn_t, 0);
    QCOMPARE(surface(*form).pixel(166, 356), grey);
    tick(*form);
    QCOMPARE(warn_t, 2);
    // The box starts again left of the field: its top row shows from x = 0.
    QVERIFY(countOf(surface(*form), box(0, 75, 20, 76), black) > 10);
    QCOMPARE(phase, 2 + 36);
}

void OverlaysTest::theTimeBarShrinksAndChangesColourWithThePhase_data()
{
    QTest::addColumn<int>("phaseBefore");
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("right"); // 0: no bar
    QTest::addColumn<QRgb>("colour");
    const QRgb pink = qRgb(255, 128, 255);
    QTest::newRow("a new word's first bar") << 1 << 0 << 334 << pink;
    QTest::newRow("phase 3") << 2 << 0 << 331 << pink;
    QTest::newRow("phase 10") << 9 << 0 << 314 << pink;
    QTest::newRow("phase 11") << 10 << 0 << 311 << qRgb(255, 74, 255);
    QTest::newRow("phase 20") << 19 << 0 << 289 << qRgb(255, 74, 255);
    QTest::newRow("phase 21") << 20 << 0 << 286 << qRgb(255, 40, 255);
    QTest::newRow("phase 31") << 30 << 0 << 261 << qRgb(191, 0, 255);
    QTest::newRow("phase 41") << 40 << 0 << 236 << qRgb(169, 0, 255);
    QTest::newRow("phase 51") << 50 << 0 << 211 << qRgb(147, 0, 255);
    QTest::newRow("phase 61") << 60 << 0 << 186 << qRgb(83, 0, 255);
    QTest::newRow("phase 65") << 64 << 0 << 176 << qRgb(83, 0, 255);
    QTest::newRow("phase 66") << 65 << 0 << 174 << blue;
    QTest::newRow("phase 69, two pixels") << 68 << 0 << 166 << blue;
    QTest::newRow("phase 70, none") << 69 << 0 << 0 << blue;
    QTest::newRow("phase 0 stays, full length") << 0 << 0 << 339 << pink;
    // Below zero the brush the count meter left is kept.
    QTest::newRow("phase -1 keeps the cell colour") << -1 << 3 << 341 << cellBlue;
    QTest::newRow("phase -2 keeps the frame's white") << -2 << 0 << 344 << white;
}

void OverlaysTest::theTimeBarShrinksAndChangesColourWithThePhase()
{
    // Bar (164, 351, 164 + (5*(70-phase)) div 2, 361) for the advanced phase, coloured by its band.
    QFETCH(int, phaseBefore);
    QFETCH(int, cool);
    QFETCH(int, right);
    QFETCH(QRgb, colour);
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    phase = phaseBefore;
    my.cool = cool;
    tick(*form);
    const QImage field = surface(*form);
    const QRect bar = right ? box(164, 351, right, 361) : QRect();
    const QString wrong = mismatch(field, box(150, 345, 360, 370), [&](int x, int y) {
        if (bar.contains(x, y))
            return onEdge(bar, x, y) ? navy : colour;
        return grey;
    });
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void OverlaysTest::theMeterAndTheWarningAreDrawnOverABanner()
{
    // Meter and warning are drawn over a banner; the time bar is not, the phase being past 70.
    GameFolder folder;
    BoxRecorder reports;
    auto form = startOnPlainPicture(folder);
    phase = 300;
    my.cool = 12;
    my.time = 20;
    warn_t = 10;
    tick(*form);
    QCOMPARE(phase, 301);
    QCOMPARE(warn_t, 11);
    const QImage field = surface(*form);
    // The red flash of the even "GAMEOVER!!" tick covers the rest.
    QCOMPARE(field.pixel(20, 480), red);
    QCOMPARE(field.pixel(170, 356), red);
    QCOMPARE(field.pixel(480, 15), white);
    QCOMPARE(field.pixel(350, 15), cellPink);
    QCOMPARE(field.pixel(301, 15), red);
    QCOMPARE(field.pixel(100, 75), white);
}

QTEST_MAIN(OverlaysTest)
#include "test_overlays.moc"
