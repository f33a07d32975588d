// The toolkit layer: what the game relies on where Qt's defaults differ.

#include "app/canvas.h"
#include "app/controls.h"
#include "app/error_report.h"
#include "app/text.h"
#include "game/game_error.h"
#include "game/texts.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

// Drives the canvas, pictures, text conversion, timers, labels, error reports and edit boxes
// directly and compares the pixels, geometry, counts or exceptions that result with values reached
// by another route: fixed numbers, a plain Qt class, or a second object given the same work. The
// tests share no members, so each builds its own canvas, timer or window. Those that need the
// Japanese faces create a form first and keep it alive while they draw. The error report is the
// exception to this isolation: its box hook is set through a static call and outlives the
// statement that sets it, so a test that installs one has to replace it before its own locals go.
// The timer and report tests run a real event loop, and their limits leave slack for a slow
// machine.
class ToolkitTest : public QObject {
    Q_OBJECT

private slots:
    void rectanglesExcludeRightAndBottomWithTheOutlineInside();
    void textIsPlacedByTheTopLeftOfItsFilledCell();
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // per row, so the two names must change together.
    void fontSizesArePointsAtNinetySixDotsPerInch_data();
    void fontSizesArePointsAtNinetySixDotsPerInch();
    void japaneseTextRendersAsGlyphs();
    void theSurfaceStartsWithTheDefaultSettings();
    void stretchedCopyRepeatsPixelsAndClipsToTheSurface();
    void everyDrawingReportsTheAreaItChanged();
    void theSameCopyAgainGivesWhatAFreshCopyGives();
    void aFailedPictureLoadKeepsTheOldPicture_data();
    void aFailedPictureLoadKeepsTheOldPicture();
    void textsConvertThroughCodePage932();
    void timersKeepTheirCountUnlessTheIntervalChanges();
    void timersBelowTenMillisecondsRunAtTen();
    void aTimerWithoutHandlerNeverTicks();
    void aTimerInStepTicksRightAfterItsLeader();
    void labelsIgnoreEqualCaptionsAndGrowFromTheirAnchor();
    void labelsPaintAsQtsOwnLabelFromOneLayoutPerCaption_data();
    void labelsPaintAsQtsOwnLabelFromOneLayoutPerCaption();
    void theReportAppendsAPeriodAfterHigherCharacters_data();
    void theReportAppendsAPeriodAfterHigherCharacters();
    void aFailingTimerKeepsTickingWhileItsReportIsOpen();
    void focusOnAHiddenControlIsAnError();
    void aHiddenOrDisabledEditBoxTakesNoKey();
};

void ToolkitTest::rectanglesExcludeRightAndBottomWithTheOutlineInside()
{
    Canvas canvas(500, 500);
    canvas.setPenColor(clRed);
    canvas.setBrushColor(clBlue);
    // The right and bottom edges are exclusive: columns 10 to 13 and rows 20 to 24 are painted.
    // The outline takes the outermost of these, which leaves columns 11 to 12 and rows 21 to 23
    // for the brush.
    canvas.rectangle(10, 20, 14, 25);
    // Held by reference across the second drawing below, so the later checks rely on image()
    // giving the live surface and not a snapshot.
    const QImage &img = canvas.image();
    QCOMPARE(img.pixel(10, 20), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(13, 24), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(11, 21), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(12, 23), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(14, 22), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(12, 25), qRgb(255, 255, 255));
    // One pixel wide: all outline.
    canvas.rectangle(301, 1, 302, 29);
    // Column 301 is both the left and the right edge, so no blue is left, and rows 1 to 28 are
    // red.
    QCOMPARE(img.pixel(301, 1), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(301, 28), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(301, 29), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(302, 10), qRgb(255, 255, 255));
}

void ToolkitTest::textIsPlacedByTheTopLeftOfItsFilledCell()
{
    Canvas canvas(500, 500);
    canvas.setFontSize(20);
    canvas.setBrushColor(clBlue);
    canvas.setFontColor(clYellow);
    canvas.textOut(100, 50, "MISS");
    const QImage &img = canvas.image();
    // Measured after the font size is set, because the width depends on the current font.
    const int w = canvas.textWidth("MISS");
    const int h = QFontMetrics(canvas.font()).height();
    QVERIFY(w > 20);
    QCOMPARE(img.pixel(100, 50), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(99, 50), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(100, 49), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(100 + w - 1, 50 + h - 1), qRgb(0, 0, 255));
    // Tested one pixel beyond the first outside one: with a width of 60 the last filled column is
    // 159 and the column tested here is 161.
    QCOMPARE(img.pixel(100 + w + 1, 50 + h + 1), qRgb(255, 255, 255));
    // The glyphs lie inside the cell, below its top.
    int yellow = 0;
    // Starts below every row, so it would stay at 500 and pass the last check if nothing were
    // drawn. The count of yellow pixels rules that out.
    int topmost = 500;
    // The scan begins ten rows above the cell. Starting at row 50 would make the check on the
    // topmost row pass whatever was drawn.
    for (int y = 40; y < 50 + h; ++y)
        for (int x = 100; x < 100 + w; ++x)
            if (img.pixel(x, y) == qRgb(255, 255, 0)) {
                ++yellow;
                topmost = std::min(topmost, y);
            }
    // Only pixels of the full font colour are counted; smoothed glyph edges are blends with the
    // blue and do not match.
    QVERIFY(yellow > 30);
    QVERIFY(topmost >= 50);
}

void ToolkitTest::fontSizesArePointsAtNinetySixDotsPerInch_data()
{
    QTest::addColumn<int>("points");
    QTest::addColumn<int>("pixels");
    // Pixels are points * 96 / 72, rounded to the nearest: 9 gives exactly 12, 20 gives 26.67 and
    // so 27, 25 gives 33.33 and so 33.
    QTest::newRow("9") << 9 << 12;
    QTest::newRow("18") << 18 << 24;
    QTest::newRow("20") << 20 << 27;
    QTest::newRow("25") << 25 << 33;
    QTest::newRow("34") << 34 << 45;
}

void ToolkitTest::fontSizesArePointsAtNinetySixDotsPerInch()
{
    QFETCH(int, points);
    QFETCH(int, pixels);
    Canvas canvas(10, 10);
    canvas.setFontSize(points);
    QCOMPARE(canvas.font().pixelSize(), pixels);
    // The size must read back in the points that were set, although the font itself holds pixels.
    QCOMPARE(canvas.fontSize(), points);
}

void ToolkitTest::japaneseTextRendersAsGlyphs()
{
    // The faces the form names are substituted by installed Japanese ones.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    Canvas canvas(200, 60);
    canvas.setFontSize(20);
    canvas.setBrushColor(clBlack);
    canvas.setFontColor(clWhite);
    canvas.textOut(0, 0, texts::fiveSecondsLeft);
    // QFontInfo names the font that was really matched, while QFont would only repeat the family
    // asked for.
    QVERIFY(QFontInfo(canvas.font()).family().startsWith(QLatin1String("IPA")));
    // A glyph missing from the font would draw as an empty box or nothing:
    // count the white pixels of the first kanji against its cell.
    const int cell = canvas.textWidth(sjis("残"));
    // The text starts at x = 0 with this kanji, so columns 0 to cell - 1 belong to it alone.
    int white = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < cell; ++x)
            white += canvas.image().pixel(x, y) == qRgb(255, 255, 255);
    QVERIFY2(white > 60, qPrintable(QString::number(white)));
}

void ToolkitTest::theSurfaceStartsWithTheDefaultSettings()
{
    Canvas canvas(10, 10);
    QCOMPARE(canvas.penColor(), clBlack);
    QCOMPARE(canvas.brushColor(), clWhite);
    QCOMPARE(canvas.fontSize(), 9);
    QVERIFY(!canvas.font().bold());
    QVERIFY(!canvas.font().italic());
}

void ToolkitTest::stretchedCopyRepeatsPixelsAndClipsToTheSurface()
{
    // Each source pixel has its own colour: red follows the column and green the row, so a wrong
    // column or row shows up by itself. The largest value is 49 * 5 = 245, which still fits a
    // byte.
    QImage source(50, 50, QImage::Format_RGB32);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            source.setPixel(x, y, qRgb(x * 5, y * 5, 7));
    Canvas canvas(500, 500);
    // Ten times larger each way, so every source pixel becomes a 10 by 10 block: column 9 still
    // shows source column 0, column 10 shows column 1, and 499 / 10 gives the last one, 49.
    canvas.copyRect({0, 0, 500, 500}, source, {0, 0, 50, 50});
    QCOMPARE(canvas.image().pixel(0, 0), source.pixel(0, 0));
    QCOMPARE(canvas.image().pixel(9, 9), source.pixel(0, 0));
    QCOMPARE(canvas.image().pixel(10, 9), source.pixel(1, 0));
    QCOMPARE(canvas.image().pixel(499, 499), source.pixel(49, 49));
    // Shifted and enlarged: (-3, -2, 507, 509).
    canvas.copyRect({-3, -2, 507, 509}, source, {0, 0, 50, 50});
    // The target is 510 by 511 pixels, so a source column is 10.2 pixels wide and blocks are no
    // longer equal. At x = 7 the offset into the target is 10, and 10 / 10.2 is still in source
    // column 0.
    for (const QPoint p : {QPoint(0, 0), QPoint(7, 8), QPoint(250, 250), QPoint(499, 499)})
        QCOMPARE(canvas.image().pixel(p), stretchedPixel(source, -3, -2, 507, 509, p.x(), p.y()));
}

void ToolkitTest::everyDrawingReportsTheAreaItChanged()
{
    // The play-field repaints only what its drawings report: a changed pixel outside it would
    // stay off the screen.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder); // the Japanese faces
    const QImage level = picture(folder, "1.bmp");
    Canvas canvas(500, 500);
    QRect reported;
    int reports = 0;
    // Each call overwrites the area, so a drawing has to cover all it changed in its last report;
    // an area split over two calls would fail here.
    canvas.setChangeHandler([&](const QRect &area) {
        reported = area;
        ++reports;
    });
    Random gen;
    // The seed is fixed so that a rerun meets the same drawing number again when one fails.
    gen.seed = 77;
    const std::string texts[] = {sjis("残り５秒!!"), "COOL!!", "GAMEOVER!!", "+1200", "fjWAy", sjis("ゲーム")};
    for (int n = 0; n < 300; ++n) {
        // A deep copy, so the drawing that follows cannot touch the pixels it is compared with.
        const QImage before = canvas.image().copy();
        // Cleared for each drawing. A null rectangle contains no point, so a drawing that changes
        // pixels without reporting fails instead of passing on the previous area.
        reported = QRect();
        const int kind = gen.random(3);
        // Origins run from -30 to 529 on a surface of 500, so some drawings are cut by an edge and
        // some miss the surface altogether.
        const int x = gen.random(560) - 30, y = gen.random(560) - 30;
        canvas.setBrushColor(gen.random(0x1000000));
        canvas.setPenColor(gen.random(0x1000000));
        canvas.setFontColor(gen.random(0x1000000));
        if (kind == 0) {
            canvas.setFontSize(8 + gen.random(33));
            canvas.setFontStyle(gen.random(2), gen.random(2));
            canvas.textOut(x, y, texts[gen.random(6)]);
        } else if (kind == 1) {
            canvas.rectangle(x, y, x + gen.random(80), y + gen.random(80));
        } else {
            // The target starts 500 pixels above and to the left of the point, so the enlarged
            // picture overhangs the surface and only its lower right part can land on it.
            canvas.copyRect({x - 500, y - 500, x + gen.random(60), y + gen.random(60)}, level, {0, 0, 50, 50});
        }
        for (int py = 0; py < 500; ++py) {
            // Reading a row as QRgb needs a surface with 32 bits per pixel. Comparing whole rows
            // first skips the untouched ones, so the slow search by pixel runs only where
            // something changed.
            const auto *now = reinterpret_cast<const QRgb *>(canvas.image().constScanLine(py));
            const auto *was = reinterpret_cast<const QRgb *>(before.constScanLine(py));
            if (std::equal(now, now + 500, was))
                continue;
            for (int px = 0; px < 500; ++px)
                if (now[px] != was[px] && !reported.contains(px, py))
                    QFAIL(qPrintable(QStringLiteral("drawing %1 (kind %2) changed (%3, %4) outside %5")
                                         .arg(n).arg(kind).arg(px).arg(py).arg(QDebug::toString(reported))));
        }
        // A drawing that misses the surface may report nothing, but a reported area must already
        // be clipped to the surface.
        QVERIFY(reported.isNull() || QRect(0, 0, 500, 500).contains(reported));
    }
    // Shows that the handler was really called. The limit is below 300 because drawings off the
    // surface need not report.
    QVERIFY(reports > 200);
}

void ToolkitTest::theSameCopyAgainGivesWhatAFreshCopyGives()
{
    // A picture copied again to the same place is copied only where it was drawn over; the
    // field must be what copying it afresh gives, whatever was drawn in between.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    const QImage level = picture(folder, "1.bmp");
    Canvas again(500, 500);
    Canvas fresh(500, 500);
    Random gen;
    gen.seed = 4242;
    // The whole field, a target overhanging it on all four sides, and one lying wholly inside.
    const Rect places[] = {{0, 0, 500, 500}, {-3, -7, 505, 502}, {40, 60, 300, 200}};
    int copies = 0;
    for (int n = 0; n < 300; ++n) {
        // All random values are taken before the inner loop, so both canvases receive the same
        // drawing.
        const int kind = gen.random(3);
        const int x = gen.random(540) - 20, y = gen.random(540) - 20;
        const int w = gen.random(90), h = gen.random(90);
        // Weighted towards the whole field, 1/2 + 1/2 * 1/3 = 2/3 of the picks, so that the same
        // picture often returns to the same place, which is the case under test.
        const Rect &place = places[gen.random(2) == 0 ? 0 : gen.random(3)];
        for (Canvas *canvas : {&again, &fresh}) {
            canvas->setBrushColor(static_cast<TColor>(n * 0x10101));
            canvas->setPenColor(static_cast<TColor>(n * 0x30507));
            canvas->setFontColor(clFuchsia);
            canvas->setFontSize(20 + n % 10);
            if (kind == 0)
                // A copy of the picture is another picture to the canvas: copied in full.
                canvas->copyRect(place, canvas == &again ? level : level.copy(), {0, 0, 50, 50});
            else if (kind == 1)
                canvas->rectangle(x, y, x + w, y + h);
            else
                canvas->textOut(x, y, "COOL!!");
        }
        copies += kind == 0;
        // Compared after every drawing, so the message names the first one at which the two
        // differ, before later drawings can cover it.
        if (again.image() != fresh.image())
            QFAIL(qPrintable(QStringLiteral("the fields part at drawing %1 (kind %2)").arg(n).arg(kind)));
    }
    // About 100 of the 300 drawings should be copies; with hardly any, equal fields would prove
    // little.
    QVERIFY(copies > 50);
}

void ToolkitTest::aFailedPictureLoadKeepsTheOldPicture_data()
{
    QTest::addColumn<QString>("name");
    // Empty bytes mean that no file is written, and the word "copy" asks for a copy of a real
    // bitmap; other bytes become the content of the file.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("missing") << "missing.bmp" << QByteArray();
    QTest::newRow("not a bitmap") << "broken.bmp" << QByteArray("not a picture at all");
    // A real bitmap under another extension: the extension decides.
    QTest::newRow("other extension") << "title.png" << QByteArray("copy");
}

void ToolkitTest::aFailedPictureLoadKeepsTheOldPicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    GameFolder folder;
    // QFile::copy returns false when the target already exists or the source cannot be read, so
    // the result is checked before the load is judged by it.
    if (bytes == "copy")
        QVERIFY(QFile::copy(folder.file("cg/title.bmp"), folder.file("cg/" + name)));
    else if (!bytes.isEmpty())
        folder.write("cg/" + name, bytes);

    Picture picture;
    picture.loadFromFile(folder.file("cg/1.bmp").toStdString());
    const QImage before = picture.image();
    // Without a first picture the last comparison could hold between two null images.
    QVERIFY(!before.isNull());
    QVERIFY_THROWS_EXCEPTION(GameError, picture.loadFromFile(folder.file("cg/" + name).toStdString()));
    QCOMPARE(picture.image(), before);
}

void ToolkitTest::textsConvertThroughCodePage932()
{
    // The vendor rows and the wave dash differ from plain Shift_JIS.
    const std::string bytes = "\x81\x60\x81\x7C\x81\x61\x81\xCA\x87\x40";
    QCOMPARE(toUnicode(bytes), QString::fromUtf8("～－∥￢①"));
    // The way back is checked separately, since a character can decode well and still have no
    // matching encoding.
    QCOMPARE(toCp932(QString::fromUtf8("～－∥￢①")), bytes);
    QCOMPARE(toUnicode(texts::titleClearedPrefix), QString::fromUtf8("現在のクリア数：LV "));
    QCOMPARE(toUnicode(texts::titleGalleryHint), QString::fromUtf8("（「h」+RETURN：ＣＧviewMode）"));
    QCOMPARE(toUnicode(texts::summaryLevelLabel), QString::fromUtf8("最高ＬＶ："));
    QCOMPARE(toUnicode(texts::summaryScoreLabel), QString::fromUtf8("ハイスコア："));
    QCOMPARE(toUnicode(texts::noPicturesYet), QString::fromUtf8("まだ見れるCGはありません"));
    QCOMPARE(toUnicode(texts::fiveSecondsLeft), QString::fromUtf8("残り５秒!!"));

    // Printable ASCII takes a shorter way; every byte below 0x80 must give
    // what the converter gives, alone, in a run and beside a double-byte
    // character (the converter swaps some control codes).
    QStringDecoder decoder("windows-31j");
    QStringEncoder encoder("windows-31j");
    std::string all;
    // Starts at byte 0, which std::string keeps as an ordinary character. This is why the length
    // is passed along below instead of being found from a terminator.
    for (int c = 0; c < 0x80; ++c)
        all += static_cast<char>(c);
    // The double-byte character stands once after and once before the run, so a switch between the
    // two ways is met in both directions.
    std::vector<std::string> cases = {"", all, all + "\x82\xA0", "\x82\xA0" + all};
    for (int c = 0; c < 0x80; ++c)
        cases.push_back(std::string(1, static_cast<char>(c)));
    for (const std::string &bytes : cases) {
        const QString expected = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        QCOMPARE(toUnicode(bytes), expected);
        // Encoded from the expected text and not from the result of toUnicode, so an error in one
        // direction cannot hide one in the other.
        const QByteArray back = encoder.encode(expected);
        QCOMPARE(toCp932(expected), std::string(back.constData(), static_cast<size_t>(back.size())));
    }
    // The swap written out: 0x1A becomes U+001C, 0x1C becomes U+007F and 0x7F becomes U+001A.
    QCOMPARE(toUnicode("\x1A\x1C\x7F"), QString::fromUtf8("\u001C\u007F\u001A"));
}

void ToolkitTest::timersKeepTheirCountUnlessTheIntervalChanges()
{
    // Measured by the time left to the next tick, which only shrinks unless
    // the count restarts.
    Timer timer(nullptr, 1000, false);
    // An empty handler is enough, but there must be one, as a timer without a handler does not
    // tick.
    timer.setHandler([] {});
    timer.setEnabled(true);
    QTest::qWait(100);
    // Enabling a running timer, or giving it its own interval, restarts nothing.
    timer.setEnabled(true);
    timer.setInterval(1000);
    // After the wait of 100 ms about 900 ms are left. A restarted count would show nearly 1000, so
    // 960 tells the two apart with some slack.
    QVERIFY2(timer.remainingTime() <= 960, qPrintable(QString::number(timer.remainingTime())));
    // A new interval restarts the count with it.
    timer.setInterval(3000);
    // The old count had less than 1000 ms left, so more than 2000 can only come from the new
    // interval.
    QVERIFY2(timer.remainingTime() > 2000, qPrintable(QString::number(timer.remainingTime())));
    timer.setEnabled(false);
    QVERIFY(!timer.ticking());
}

void ToolkitTest::timersBelowTenMillisecondsRunAtTen()
{
    // A 4 ms request runs at the classic desktop minimum; the interval reads back as set.
    Timer timer(nullptr, 4, true);
    timer.setHandler([] {});
    QCOMPARE(timer.interval(), 4);
    QCOMPARE(timer.period(), 10);
    timer.setInterval(25);
    QCOMPARE(timer.period(), 25);
}

void ToolkitTest::aTimerWithoutHandlerNeverTicks()
{
    Timer timer(nullptr, 10, true);
    // Enabled and ticking are separate states: the first is what was asked for, the second whether
    // ticks are being delivered.
    QVERIFY(timer.enabled());
    QVERIFY(!timer.ticking());
}

void ToolkitTest::aTimerInStepTicksRightAfterItsLeader()
{
    // At one period the follower ticks right after the leader, in its wake-up; on its own when
    // the leader stops or runs at another period.
    Timer leader(nullptr, 4, false);
    Timer follower(nullptr, 10, true);
    // The intervals of 4 and 10 ms are both raised to 20, which gives the two timers the equal
    // period that running in step requires.
    for (Timer *timer : {&leader, &follower})
        timer->setShortestPeriod(20);
    QStringList ticks;
    QList<qint64> at;
    QElapsedTimer clock;
    clock.start();
    leader.setHandler([&] { ticks << "leader", at << clock.nsecsElapsed(); });
    follower.setHandler([&] { ticks << "follower", at << clock.nsecsElapsed(); });
    follower.tickAfter(&leader);
    // The leader is still disabled, so these ticks show the follower running by itself although it
    // is already tied to the leader.
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(!ticks.contains("leader"));

    leader.setEnabled(true);
    QCOMPARE(follower.period(), 20);
    QVERIFY(follower.ticking());
    // No event loop runs between enabling the leader and clearing the lists, so the first tick
    // recorded afterwards belongs to the new arrangement.
    ticks.clear();
    at.clear();
    QTRY_VERIFY(ticks.size() >= 6);
    // Ticks are taken in pairs, each starting with the leader; a last leader without its follower
    // yet is left out.
    for (qsizetype i = 0; i + 1 < ticks.size(); i += 2) {
        QCOMPARE(ticks.mid(i, 2), QStringList({"leader", "follower"}));
        // Less than 1 ms, in nanoseconds. Two independent timers of 20 ms could lie much further
        // apart.
        QVERIFY2(at[i + 1] - at[i] < 1'000'000, qPrintable(QString::number(at[i + 1] - at[i])));
    }

    // Another period: each on its own.
    leader.setShortestPeriod(30);
    ticks.clear();
    QTRY_VERIFY(ticks.count("follower") >= 3 && ticks.count("leader") >= 2);
    QCOMPARE(follower.period(), 20);
    QCOMPARE(leader.period(), 30);

    // The periods are made equal again first, so that only the stopped leader can be the reason
    // for the follower to run alone.
    leader.setShortestPeriod(20);
    leader.setEnabled(false);
    ticks.clear();
    QTRY_VERIFY(ticks.size() >= 2);
    QVERIFY(!ticks.contains("leader"));
}

void ToolkitTest::labelsIgnoreEqualCaptionsAndGrowFromTheirAnchor()
{
    QWidget window;
    Label right(&window, Label::Sizing::GrowLeft);
    right.anchorRight(495, 32);
    right.setCaption("SCORE:0\rHI:0");
    // QRect::right() is the last column inside, 494 here, so one is added to compare it with the
    // exclusive edge of 495.
    QCOMPARE(right.geometry().right() + 1, 495);
    QCOMPARE(right.text(), QString("SCORE:0\nHI:0"));
    const int narrow = right.width();
    right.setCaption("SCORE:123456\rHI:0");
    QVERIFY(right.width() > narrow);
    QCOMPARE(right.geometry().right() + 1, 495);
    QCOMPARE(right.y(), 32);

    Label left(&window, Label::Sizing::GrowRight);
    left.move(0, 0);
    left.setCaption("LV:1\rCOOL:0\rTIME:37");
    QCOMPARE(left.pos(), QPoint(0, 0));
    QCOMPARE(left.text().count('\n'), 2);
    // An equal caption changes nothing, so nothing repaints.
    left.setText("sentinel");
    left.setCaption("LV:1\rCOOL:0\rTIME:37");
    QCOMPARE(left.text(), QString("sentinel"));
}

namespace {

// A picture under the labels, so that every blended pixel of their text shows.
struct Backdrop : QWidget {
    QImage picture{200, 120, QImage::Format_RGB32};
    Backdrop()
    {
        setFixedSize(picture.size());
        // The factors keep each channel within a byte: 199 * 255 / 200 = 253 for red, a remainder
        // below 256 for green, and 119 * 2 = 238 for blue.
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * 255 / 200, (x * y) % 256, y * 2));
    }
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, picture); }
};

} // namespace

void ToolkitTest::labelsPaintAsQtsOwnLabelFromOneLayoutPerCaption_data()
{
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("align");
    QTest::addColumn<int>("sizing"); // Label::Sizing
    // For the growing labels only the corner is used, as the anchor; their size comes from the
    // caption, hence the zeros. A fixed label uses the whole rectangle.
    QTest::addColumn<QRect>("place");
    QTest::addColumn<bool>("wrap");
    const int left = Qt::AlignLeft | Qt::AlignTop, right = Qt::AlignRight | Qt::AlignTop;
    const int centre = Qt::AlignHCenter | Qt::AlignTop;
    const int grow = int(Label::Sizing::GrowRight), growLeft = int(Label::Sizing::GrowLeft);
    const int fixed = int(Label::Sizing::Fixed);
    // The status panel, the title texts and the key label, as the form has them.
    QTest::newRow("three lines from the left") << QByteArray("LV:3\rCOOL:-1\rTIME:25") << 24 << true << left << grow
                                               << QRect(0, 0, 0, 0) << false;
    QTest::newRow("two lines from the right") << QByteArray("SCORE:98765\rHI:100") << 24 << true << right
                                              << growLeft << QRect(195, 10, 0, 0) << false;
    QTest::newRow("centred, cut at the bottom") << QByteArray(sjis("現在のクリア数：LV 0\r（「h」+RETURN：ＣＧviewMode）").c_str())
                                                << 16 << true << centre << fixed << QRect(4, 30, 193, 33) << false;
    QTest::newRow("centred, wrapped") << QByteArray("PUSH RETURN KEY !!!!!!!") << 16 << false << centre << fixed
                                      << QRect(10, 50, 120, 40) << true;
    // Centring in an odd width can leave an odd number of spare pixels, so the rounding has to
    // agree with QLabel too.
    QTest::newRow("one line, odd width") << QByteArray("SCORE:7") << 24 << true << centre << fixed
                                         << QRect(3, 3, 151, 40) << false;
}

void ToolkitTest::labelsPaintAsQtsOwnLabelFromOneLayoutPerCaption()
{
    // Pixel for pixel what QLabel paints; the text is laid out once, however often it is painted.
    QFETCH(QByteArray, caption);
    QFETCH(int, pixels);
    QFETCH(bool, italic);
    QFETCH(int, align);
    QFETCH(int, sizing);
    QFETCH(QRect, place);
    QFETCH(bool, wrap);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder); // the Japanese faces
    QFont font(gothicFace);
    font.setPixelSize(pixels);
    font.setBold(true);
    font.setItalic(italic);

    // Declared before its label, so the label is destroyed first and leaves its parent. In the
    // other order the parent would delete a child that lives on the stack.
    Backdrop ours;
    Label label(&ours, Label::Sizing(sizing));
    label.setAlignment(Qt::Alignment(align));
    label.setWordWrap(wrap);
    label.setFont(font);
    label.setFontColor(clNavy);
    if (sizing == int(Label::Sizing::GrowLeft))
        label.anchorRight(place.x(), place.y());
    else if (sizing == int(Label::Sizing::GrowRight))
        label.move(place.topLeft());
    else
        label.setGeometry(place);
    label.setCaption(caption.toStdString());

    Backdrop theirs;
    QLabel plain(&theirs);
    // By default QLabel guesses whether a text is rich text; a caption has to be taken literally.
    plain.setTextFormat(Qt::PlainText);
    plain.setAlignment(Qt::Alignment(align));
    plain.setWordWrap(wrap);
    plain.setFont(font);
    // Text and geometry are taken from the finished label, so this test compares painting alone
    // and not the line breaks or the growing.
    plain.setText(label.text());
    plain.setGeometry(label.geometry());

    // Colours by turns, as in play: the first paints draw the text, later ones an image of it.
    for (int paint = 0; paint < 4; ++paint) {
        for (const TColor colour : {clNavy, clWhite}) {
            label.setFontColor(colour);
            QPalette p = plain.palette();
            p.setColor(QPalette::WindowText, QColor::fromRgb(0xff000000u | colour));
            plain.setPalette(p);
            const QImage want = theirs.grab().toImage();
            // The reference must differ from the bare backdrop; otherwise two labels that painted
            // nothing would count as equal.
            QVERIFY(want != Backdrop().grab().toImage());
            QCOMPARE(ours.grab().toImage(), want);
        }
    }
    // Eight paints in two colours have gone by, so neither painting nor a change of colour may lay
    // out the text again.
    QCOMPARE(label.layouts(), 1);
    label.setCaption("LV:4");
    // Paints the label, so that a layout put off until painting is counted as well.
    label.grab();
    QCOMPARE(label.layouts(), 2);
}

void ToolkitTest::theReportAppendsAPeriodAfterHigherCharacters_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // What decides is whether the last character is higher than the period, 0x2E. Kana are, and so
    // is the slash, 0x2F, but the closing parenthesis, 0x29, is not.
    QTest::newRow("kana") << QString::fromUtf8("入力値が数値ではありません")
                          << QString::fromUtf8("入力値が数値ではありません.");
    QTest::newRow("parenthesis") << QString::fromUtf8("I/O ｴﾗｰ (103)") << QString::fromUtf8("I/O ｴﾗｰ (103)");
    QTest::newRow("period") << "Done." << "Done.";
    QTest::newRow("slash") << "a/" << "a/.";
    QTest::newRow("empty") << "" << "";
}

void ToolkitTest::theReportAppendsAPeriodAfterHigherCharacters()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ErrorReport::reportText(message), shown);
    BoxRecorder boxes;
    // The message travels as code page 932 bytes in the exception and must come out of the box
    // unharmed. Exactly one box is expected, even for the empty message.
    ErrorReport::runHandler([&] { throw GameError(toCp932(message)); });
    QCOMPARE(boxes.errors(), QStringList{shown});
    QCOMPARE(boxes.boxes.front().caption, ErrorReport::applicationTitle());
}

void ToolkitTest::aFailingTimerKeepsTickingWhileItsReportIsOpen()
{
    // The box is modal: its own loop runs while it is open.
    int boxes = 0;
    int ticksWhileOpen = 0;
    int ticks = 0;
    bool open = false;
    ErrorReport::setBoxHook([&](ErrorReport::BoxKind, const QString &, const QString &) {
        ++boxes;
        open = true;
        // Taken when the box opens, so that only ticks during its 300 ms are added to the count.
        const int before = ticks;
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        ticksWhileOpen += ticks - before;
        open = false;
    });
    Timer timer(nullptr, 10, true);
    timer.setHandler([&] {
        ++ticks;
        // Every tick fails, so ticks is also the number of failures that the boxes are weighed
        // against below.
        throw GameError("missing picture");
    });
    QTest::qWait(700);
    // Stopped before the last short wait, so no new failure arises while the remaining reports are
    // worked off and the pending count can reach zero.
    timer.setEnabled(false);
    QTest::qWait(50);
    QVERIFY2(ticksWhileOpen >= 2, qPrintable(QString::number(ticksWhileOpen)));
    // Repeats of a waiting report are merged: far fewer boxes than failures.
    QVERIFY(boxes >= 1);
    QVERIFY2(boxes <= 3, qPrintable(QString::number(boxes)));
    QCOMPARE(ErrorReport::pendingReports(), 0);
    // The hook set above refers to locals of this function, so the recorder takes over the boxes
    // before they go out of scope.
    BoxRecorder reset;
}

void ToolkitTest::focusOnAHiddenControlIsAnError()
{
    QWidget window;
    Edit edit(&window);
    edit.hide();
    QVERIFY_THROWS_EXCEPTION(GameError, focusControl(&edit));
}

void ToolkitTest::aHiddenOrDisabledEditBoxTakesNoKey()
{
    // Whatever sends it the key: an inactive window sends keys to its last focus widget.
    QWidget window;
    Edit edit(&window);
    int keyDowns = 0;
    edit.setKeyDownHandler([&](uint16_t &, Qt::KeyboardModifiers) { ++keyDowns; });
    window.show();
    // sendEvent delivers at once, past the focus rules, and does not take ownership, so one event
    // on the stack can be sent several times.
    QKeyEvent x(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&edit, &x);
    // The visible, enabled box must take the key first; without this the unchanged values at the
    // end would say nothing.
    QCOMPARE(keyDowns, 1);
    QCOMPARE(edit.text(), std::string("x"));
    // An input method delivers text without a key press, so it is a second way in that has to be
    // closed as well.
    QInputMethodEvent committed;
    committed.setCommitString(QString::fromUtf8("ね"));
    edit.hide();
    QApplication::sendEvent(&edit, &x);
    QApplication::sendEvent(&edit, &committed);
    // Shown again before it is disabled, so that the second round tests the disabled state alone.
    edit.show();
    edit.setEnabled(false);
    QApplication::sendEvent(&edit, &x);
    QApplication::sendEvent(&edit, &committed);
    QCOMPARE(keyDowns, 1);
    QCOMPARE(edit.text(), std::string("x"));
}

// Supplies a main with an application object, which the widgets above need. The include after it
// brings in the moc output for a Q_OBJECT class defined in a source file.
QTEST_MAIN(ToolkitTest)
#include "test_toolkit.moc"
