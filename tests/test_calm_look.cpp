// The calm look: the same game, every draw from the generator made as in the
// game's own look, but a picture that stands still, no full-field flashes,
// and banners, points, the warning, the meter and the status texts at one
// size, place and colour.

#include "game/game_state.h"
#include "game/texts.h"
#include "support/test_support.h"

#include <QFontMetrics>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// A started game over the shipped level-1 picture, in either look.
struct LookGame : StartedGame {
    explicit LookGame(bool calm) : StartedGame(lookOptions(calm)) {}

    QImage field() const { return surface(*form); }
    // The field after one tick at this phase from this seed, with a count of
    // 12 and 57 points to show.
    QImage frameAt(int at, uint32_t seed)
    {
        my.cool = 12;
        point = 57;
        phase = at;
        randomGen.seed = seed;
        tick();
        return field();
    }
    // The level picture magnified ten times, without a shake.
    QRgb still(int x, int y) const { return stretchedPixel(level, 0, 0, 500, 500, x, y); }
};

// What one tick leaves of the game, and how far the generator got.
struct Step {
    uint32_t seed;
    int32_t phase, cool, score, lv, time, warn;
    std::string word;
    bool input;
    bool operator==(const Step &o) const
    {
        return seed == o.seed && phase == o.phase && cool == o.cool && score == o.score && lv == o.lv
            && time == o.time && warn == o.warn && word == o.word && input == o.input;
    }
};

// A scripted game of 200 ticks: answers right and wrong, the five-second
// warning, and every level end.
QList<Step> scriptedGame(bool calm)
{
    LookGame g(calm);
    randomGen.seed = 987654321u;
    QList<Step> steps;
    for (int n = 0; n < 200; ++n) {
        if (n == 3 || n == 30) {
            g.form->inkey_l->setText(n == 3 ? word : "dgo");
            QTest::keyClick(g.form->inkey_l, Qt::Key_Return);
        }
        if (n == 50)
            my.time = 5;
        if (n == 60)
            phase = 200;
        if (n == 100)
            phase = 300;
        if (n == 150)
            phase = 400;
        g.tick();
        steps.append({randomGen.seed, phase, my.cool, my.score, my.lv, my.time, warn_t, word, input_on});
    }
    return steps;
}

// How well a text reads on a frame. Each pixel the text covers half or more
// gets the median of its contrast against the pixels it does not cover at
// all up to 3 px around it; given are the median of those over the text and
// the lowest over the pixels it covers wholly. coverage: 0 to 1 a pixel.
struct Legibility {
    double median = 0;
    double worst = 0;
    int pixels = 0;
};

Legibility legibility(const QImage &shown, const std::vector<double> &coverage)
{
    const int w = shown.width(), h = shown.height();
    std::vector<double> perPixel, whole;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double c = coverage[static_cast<size_t>(y * w + x)];
            if (c < 0.5)
                continue;
            std::vector<double> around;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (dx * dx + dy * dy > 9 || nx < 0 || ny < 0 || nx >= w || ny >= h
                        || coverage[static_cast<size_t>(ny * w + nx)] > 0)
                        continue;
                    around.push_back(contrast(shown.pixel(x, y), shown.pixel(nx, ny)));
                }
            if (around.empty())
                continue;
            std::nth_element(around.begin(), around.begin() + around.size() / 2, around.end());
            perPixel.push_back(around[around.size() / 2]);
            if (c > 0.95)
                whole.push_back(perPixel.back());

        }
    Legibility l;
    l.pixels = static_cast<int>(perPixel.size());
    if (perPixel.empty())
        return l;
    std::nth_element(perPixel.begin(), perPixel.begin() + perPixel.size() / 2, perPixel.end());
    l.median = perPixel[perPixel.size() / 2];
    l.worst = whole.empty() ? 0 : *std::min_element(whole.begin(), whole.end());
    return l;
}

} // namespace

class CalmLookTest : public QObject {
    Q_OBJECT

private slots:
    void theGameAndItsDrawsAreTheSameInEitherLook();
    void thePictureStandsStill();
    void bannersStandStillInOneColourWithoutFlashes_data();
    void bannersStandStillInOneColourWithoutFlashes();
    void thePointsShowOnOneBrush_data();
    void thePointsShowOnOneBrush();
    void theWarningMeterAndPanelKeepOneColour();
    void theStatusTextsAndTheKeyRedrawReadOnEveryPicture_data();
    void theStatusTextsAndTheKeyRedrawReadOnEveryPicture();
};

void CalmLookTest::theGameAndItsDrawsAreTheSameInEitherLook()
{
    const QList<Step> plain = scriptedGame(false);
    const QList<Step> calm = scriptedGame(true);
    QCOMPARE(calm.size(), plain.size());
    for (qsizetype n = 0; n < plain.size(); ++n)
        QVERIFY2(calm[n] == plain[n], qPrintable(QStringLiteral("the looks part at tick %1").arg(n)));
    // The script reached what it meant to.
    QCOMPARE(plain.last().phase, 401);
    QCOMPARE(plain.last().lv, 11);
    QVERIFY(std::any_of(plain.begin(), plain.end(), [](const Step &s) { return s.warn > 0; }));
    QVERIFY(std::any_of(plain.begin(), plain.end(), [](const Step &s) { return s.phase == 101; }));
    QVERIFY(std::any_of(plain.begin(), plain.end(), [](const Step &s) { return s.phase == 71; }));
}

void CalmLookTest::thePictureStandsStill()
{
    // Away from the count meter, the word and its boxes and the time bar.
    for (const uint32_t seed : {20240611u, 4000000000u}) {
        LookGame g(true);
        word = "dog";
        phase = 10;
        randomGen.seed = seed;
        g.tick();
        const QImage field = g.field();
        int wrong = 0;
        for (int y = 0; y < 500; y += 3)
            for (int x = 0; x < 500; x += 3) {
                if ((y <= 30 && x >= 120 && x <= 490) || (y >= 225 && y < 272) || (y >= 345 && y < 365))
                    continue;
                wrong += field.pixel(x, y) != g.still(x, y);
            }
        QCOMPARE(wrong, 0);
    }
}

void CalmLookTest::bannersStandStillInOneColourWithoutFlashes_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("points");
    QTest::addColumn<QRgb>("brush");
    QTest::addColumn<QRgb>("colour");
    // Even phases: the game's own look flashes the field on these.
    QTest::newRow("MISS") << 70 << "MISS" << 20 << qRgb(255, 0, 0) << black;
    QTest::newRow("COOL!!") << 100 << "COOL!!" << 20 << qRgb(255, 128, 255) << navy;
    QTest::newRow("NEXT LEVEL!!") << 200 << "NEXT LEVEL!!" << 24 << qRgb(128, 255, 255) << blue;
    QTest::newRow("GAMEOVER!!") << 300 << "GAMEOVER!!" << 28 << qRgb(64, 0, 0) << qRgb(255, 255, 255);
    QTest::newRow("CLEAR!!") << 400 << "CLEAR!!" << 24 << qRgb(128, 255, 255) << blue;
}

void CalmLookTest::bannersStandStillInOneColourWithoutFlashes()
{
    // Whatever the picks: the same cell at the centred x and y 150, one colour, the picture around it.
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(int, points);
    QFETCH(QRgb, brush);
    QFETCH(QRgb, colour);
    const QRect cell = textCell(text, points, 0, 150, true);
    for (const uint32_t seed : {20240611u, 987654321u, 3141592653u, 271828182u}) {
        LookGame g(true);
        const QImage field = g.frameAt(at, seed);
        for (const QPoint corner : {cell.topLeft(), cell.bottomRight()})
            QCOMPARE(field.pixel(corner), brush);
        for (const QPoint outside : {cell.topLeft() - QPoint(1, 1), cell.bottomRight() + QPoint(1, 1)})
            QCOMPARE(field.pixel(outside), g.still(outside.x(), outside.y()));
        QVERIFY2(countOf(field, cell, colour) > 10, qPrintable(QStringLiteral("seed %1").arg(seed)));
        // No flash: the picture shows all around the field.
        for (const QPoint p : {QPoint(0, 250), QPoint(499, 250), QPoint(250, 499), QPoint(10, 100), QPoint(480, 450)})
            QCOMPARE(field.pixel(p), g.still(p.x(), p.y()));
    }
}

void CalmLookTest::thePointsShowOnOneBrush_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPoint>("place");
    QTest::addColumn<int>("points");
    QTest::newRow("COOL, even") << 100 << "+57" << QPoint(230, 230) << 18;
    QTest::newRow("COOL, odd") << 101 << "+57" << QPoint(230, 230) << 18;
    QTest::newRow("NEXT LEVEL, even") << 200 << "+1200" << QPoint(185, 220) << 24;
    QTest::newRow("NEXT LEVEL, odd") << 201 << "+1200" << QPoint(185, 220) << 24;
}

void CalmLookTest::thePointsShowOnOneBrush()
{
    // Aqua on blue on every frame, at one size.
    QFETCH(int, at);
    QFETCH(QString, text);
    QFETCH(QPoint, place);
    QFETCH(int, points);
    const QRect cell = textCell(text, points, place.x(), place.y(), false);
    for (const uint32_t seed : {20240611u, 987654321u}) {
        LookGame g(true);
        const QImage field = g.frameAt(at, seed);
        QCOMPARE(field.pixel(cell.topLeft()), blue);
        QCOMPARE(field.pixel(cell.bottomRight()), blue);
        QVERIFY(countOf(field, cell, aqua) > 10);
    }
}

void CalmLookTest::theWarningMeterAndPanelKeepOneColour()
{
    // Frame after frame: the warning black at one size as it moves, the meter's outline
    // blue, the status texts navy.
    LookGame g(true);
    word.clear();
    my.time = 5;
    phase = 10;
    randomGen.seed = 20240611u;
    for (int n = 1; n <= 4; ++n) {
        g.tick();
        QCOMPARE(warn_t, n + 1);
        const QImage field = g.field();
        const QRect cell = textCell(QString::fromUtf8("残り５秒!!"), 24, 20 * n - 100, 75, false);
        QCOMPARE(field.pixel(cell.right(), cell.top()), black);
        QCOMPARE(field.pixel(cell.right(), cell.bottom()), black);
        QCOMPARE(field.pixel(cell.right() + 1, cell.top()), g.still(cell.right() + 1, cell.top()));
        QCOMPARE(field.pixel(cell.right(), cell.bottom() + 1), g.still(cell.right(), cell.bottom() + 1));
        QCOMPARE(field.pixel(120, 0), blue);
        QCOMPARE(field.pixel(489, 29), blue);
        g.form->Timer3Timer(g.form->Timer3);
        QCOMPARE(g.form->state_l->fontColor(), clNavy);
        QCOMPARE(g.form->state_l2->fontColor(), clNavy);
    }
}

void CalmLookTest::theStatusTextsAndTheKeyRedrawReadOnEveryPicture_data()
{
    QTest::addColumn<int>("level");
    for (int level = 1; level <= 10; ++level)
        QTest::addRow("picture %d", level) << level;
}

void CalmLookTest::theStatusTextsAndTheKeyRedrawReadOnEveryPicture()
{
    // Over each level's picture as the game shows it: the status texts, whatever lies under
    // them, and the word as a key redraws it, at 4.5 to 1 or better.
    QFETCH(int, level);
    LookGame g(true);
    my.lv = level;
    my.score = 12345;
    my.hi_score = 67890;
    g.form->bak->picture().loadFromFile(g.folder.path() + "cg/" + std::to_string(level) + ".bmp");
    word = "dog";
    phase = 10;
    randomGen.seed = 20240611u;
    g.tick();
    g.form->Timer3Timer(g.form->Timer3);

    // The covered pixels are those that change with the text's colour alone.
    for (Label *status : {g.form->state_l, g.form->state_l2}) {
        const QRect place = status->geometry().intersected(QRect(0, 0, 500, 500));
        const TColor colour = status->fontColor();
        const QImage shown = g.form->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        status->setFontColor(clRed);
        const QImage red = g.form->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        status->setFontColor(colour);
        QCOMPARE(shown.size(), place.size());
        std::vector<double> coverage;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                coverage.push_back(std::abs(qRed(red.pixel(x, y)) - qRed(shown.pixel(x, y))) / 255.0);
        const Legibility l = legibility(shown, coverage);
        QVERIFY2(l.pixels > 300, qPrintable(status->text()));
        QVERIFY2(l.median >= 4.5 && l.worst >= 4.5,
                 qPrintable(QStringLiteral("%1: median %2, worst %3").arg(status->text()).arg(l.median).arg(l.worst)));
    }

    // The word's box after a key, the pair of colours alone (the glyphs may reach the box's
    // edge): the box is its commonest colour, the text's colour the one farthest from it;
    // coverage in between by the distance.
    input_on = true;
    uint16_t key = 'D';
    g.form->inkey_lKeyDown(g.form->inkey_l, key, {});
    const QImage field = g.field();
    const QRect cell = textCell(QStringLiteral("dog"), 20, 0, 230, true);
    std::map<QRgb, int> counts;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            ++counts[field.pixel(x, y)];
    const QRgb box = std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
        return a.second < b.second;
    })->first;
    const auto distance = [](QRgb a, QRgb b) {
        return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
    };
    double farthest = 0;
    for (const auto &[colour, n] : counts)
        farthest = std::max(farthest, distance(colour, box));
    QVERIFY(farthest > 0);

    const QImage shown = field.copy(cell);
    std::vector<double> coverage;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            coverage.push_back(distance(field.pixel(x, y), box) / farthest);
    const Legibility l = legibility(shown, coverage);
    QVERIFY(l.pixels > 50);
    QVERIFY2(l.median >= 4.5 && l.worst >= 4.5, qPrintable(QStringLiteral("the word: median %1, worst %2").arg(l.median).arg(l.worst)));
}

QTEST_MAIN(CalmLookTest)
#include "test_calm_look.moc"
