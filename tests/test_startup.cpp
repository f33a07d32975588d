// Start-up, the title screen, closing and the records reset on the real form.

#include "app/text.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "support/test_support.h"

#include <QCloseEvent>
#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QEventLoop>
#include <QTimer>
#include <QScreen>
#include <QTest>

#include <sys/resource.h>

// Runs start-up against real game files and checks what the player sees and what is left on disk.
// A typical test sets up a GameFolder, changes or removes files in it, puts a BoxRecorder in place
// and then calls createForm, which does the whole start-up. Results are read from captions,
// grabbed pixels, the globals my and words, and files read back from the folder. Those globals,
// Form1 and the box hook are shared, so files must be ready before createForm, while values in my
// are set after it. The later tests go on to close the form or reset the records, including runs
// where the write is made to fail.
class StartupTest : public QObject {
    Q_OBJECT

private slots:
    void theTitleScreenShowsTheMagnifiedTitlePicture();
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once per
    // row, each time with a new folder and form.
    void theTitleTextNamesTheLevelsClearedOnTwoLines_data();
    void theTitleTextNamesTheLevelsClearedOnTwoLines();
    void controlsStandWhereTheFormPlacesThem_data();
    void controlsStandWhereTheFormPlacesThem();
    void theTitleScreenWaitsForKeysInTheEditBox();
    void aFailedStartUpIsReportedAndLeavesWhatWasReached_data();
    void aFailedStartUpIsReportedAndLeavesWhatWasReached();
    void theStatusPanelTicksWhileTheStartUpReportIsOpen();
    void closingRaisesTheLevelsClearedAndWritesBothFiles_data();
    void closingRaisesTheLevelsClearedAndWritesBothFiles();
    void aFailedSaveKeepsTheWindowOpen();
    void theRecordsResetWritesZeros();
    void aResetThatCannotKeepTheRecordsChangesNothing();
};

void StartupTest::theTitleScreenShowsTheMagnifiedTitlePicture()
{
    // Declaration order matters here: the recorder must exist before createForm to catch start-up
    // boxes, and the form, declared last, is destroyed while its folder still exists.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    QVERIFY(boxes.boxes.isEmpty());
    const QImage title = picture(folder, "title.bmp");
    const QImage field = surface(*form);
    // Every 10x10 block is one pixel of the title's top-left 50x50 block.
    for (int by = 0; by < 50; ++by)
        for (int bx = 0; bx < 50; ++bx)
            for (const QPoint p : {QPoint(0, 0), QPoint(9, 9), QPoint(4, 7)})
                QCOMPARE(field.pixel(bx * 10 + p.x(), by * 10 + p.y()), title.pixel(bx, by) | 0xff000000u);
    // On screen too, where no label or the edit box covers it.
    const QImage shown = form->grab().toImage();
    // Blocks are ten pixels wide, so field pixel (20, 450) lies in title pixel (2, 45), and (480,
    // 100) in (48, 10). The OR sets the alpha byte, because the grabbed pixels are opaque.
    QCOMPARE(shown.pixel(20, 450), title.pixel(2, 45) | 0xff000000u);
    QCOMPARE(shown.pixel(480, 100), title.pixel(48, 10) | 0xff000000u);
    // The form's silver around the field.
    QCOMPARE(shown.pixel(501, 501), silver);
}

void StartupTest::theTitleTextNamesTheLevelsClearedOnTwoLines_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<QString>("level");
    // The records file exists here but is empty, which reads as level 0 without an error; a file
    // that is absent is reported instead.
    QTest::newRow("none") << QByteArray() << "0";
    QTest::newRow("three") << QByteArray("3\r\n850\r\n") << "3";
    // A negative level is shown as it was read; start-up does not raise it to 0.
    QTest::newRow("negative") << QByteArray("-5\r\n0\r\n") << "-5";
}

void StartupTest::theTitleTextNamesTheLevelsClearedOnTwoLines()
{
    QFETCH(QByteArray, records);
    QFETCH(QString, level);
    GameFolder folder;
    folder.write("dat/my.dat", records);
    BoxRecorder boxes;
    auto form = createForm(folder);
    // caption() gives the stored bytes with a carriage return between the lines, while text()
    // gives the decoded text with a line feed, so the two are checked separately.
    QCOMPARE(form->start_l->caption(),
             std::string(texts::titleClearedPrefix) + level.toStdString() + "\r" + texts::titleGalleryHint);
    QCOMPARE(form->start_l->text(),
             QString::fromUtf8("現在のクリア数：LV %1\n（「h」+RETURN：ＣＧviewMode）").arg(level));
    QCOMPARE(form->key_l->caption(), std::string("PUSH RETURN KEY !!!!!!!"));
}

void StartupTest::controlsStandWhereTheFormPlacesThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::newRow("cg") << "cg" << QRect(0, 0, 500, 500) << true;
    QTest::newRow("key_l") << "key_l" << QRect(156, 164, 193, 17) << true;
    // x 504 is past the form's width of 502, yet the control counts as shown: isVisible() tells
    // whether a widget is shown, not whether it falls inside its window.
    QTest::newRow("bak") << "bak" << QRect(504, 92, 21, 25) << true;
    QTest::newRow("start_l") << "start_l" << QRect(104, 204, 293, 33) << true;
    QTest::newRow("inkey_l") << "inkey_l" << QRect(164, 316, 173, 35) << true;
    QTest::newRow("Button1") << "Button1" << QRect(504, 128, 21, 33) << true;
    QTest::newRow("next_b") << "next_b" << QRect(384, 460, 105, 29) << false;
    QTest::newRow("Button2") << "Button2" << QRect(512, 204, 21, 29) << true;
}

void StartupTest::controlsStandWhereTheFormPlacesThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    // A child's isVisible() stays false until its window is shown, so without this every row
    // expecting true would fail.
    form->show();
    const std::map<QString, QWidget *> controls = {
        {"cg", form->cg},           {"key_l", form->key_l},     {"bak", form->bak},
        {"start_l", form->start_l}, {"inkey_l", form->inkey_l}, {"Button1", form->Button1},
        {"next_b", form->next_b},   {"Button2", form->Button2},
    };
    // at() throws for a name that is not in the map, so a mistyped row cannot pass unnoticed.
    QWidget *control = controls.at(name);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), shown);
}

void StartupTest::theTitleScreenWaitsForKeysInTheEditBox()
{
    GameFolder folder;
    BoxRecorder boxes;
    auto form = createForm(folder);
    form->show();
    // Focus is only reported for the active window, so the focus checks below have to wait for
    // activation.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->size(), QSize(502, 502));
    // Centred with its frame.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect outer = form->frameGeometry();
    // This needs a window system that draws a frame. With no frame, the centring check below could
    // not tell the outer size from the inner one.
    QVERIFY(outer.width() > 502);
    QCOMPARE(outer.topLeft(), QPoint((screen.width() - outer.width()) / 2, (screen.height() - outer.height()) / 2));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QCOMPARE(QApplication::focusWidget(), form->inkey_l);
    QVERIFY(!form->state_l->isVisible());
    QVERIFY(!form->state_l2->isVisible());
    QVERIFY(form->Timer3->ticking());
    // Timer1 and Timer4 belong to a running game: they stay off here and are enabled once RETURN
    // starts one.
    QVERIFY(!form->Timer1->enabled());
    QVERIFY(!form->Timer4->enabled());
    QVERIFY(!form->Timer2->ticking());
    QCOMPARE(form->Timer4->interval(), 1000);
    // The navy edit box takes what is typed.
    QTest::keyClicks(form->inkey_l, "abc");
    QCOMPARE(form->inkey_l->text(), std::string("abc"));
    QCOMPARE(form->inkey_l->palette().color(QPalette::Base), QColor(0, 0, 128));
    // The status panel already runs: HI from the records, the rest 0.
    QTRY_COMPARE(form->state_l2->caption(), std::string("SCORE:0\rHI:0"));
    // A click on the field never takes the focus away.
    QTest::mouseClick(form->cg, Qt::LeftButton, {}, QPoint(100, 100));
    QCOMPARE(QApplication::focusWidget(), form->inkey_l);
    // Tab finds no other stop on the title screen.
    QTest::keyClick(form->inkey_l, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->inkey_l);
}

void StartupTest::aFailedStartUpIsReportedAndLeavesWhatWasReached_data()
{
    // An empty name removes nothing; the fault then lies in the contents of the records.
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QByteArray>("records");
    // An empty report means that only the number of errors is checked, not the wording.
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("clearLv");
    QTest::addColumn<bool>("wordsRead");
    QTest::addColumn<QRgb>("field");
    // The rows follow the start-up order: records, word list, title picture, title text. A failure
    // stops the rest but keeps what was read before it, so clearLv and wordsRead show how far it
    // came.
    QTest::newRow("no records file") << "dat/my.dat" << QByteArray() << QString::fromUtf8("I/O ｴﾗｰ (103)") << 0
                                     << false << silver;
    QTest::newRow("no word list") << "dat/name.dat" << QByteArray("4\r\n10\r\n")
                                  << QString::fromUtf8("I/O ｴﾗｰ (103)") << 4 << false << silver;
    // The leading digit of "3x" is still stored as level 3 although the line is reported as not a
    // number, and the word list is then never read.
    QTest::newRow("records not a number") << "" << QByteArray("3x\r\n50\r\n")
                                          << QString::fromUtf8("入力値が数値ではありません.") << 3 << false
                                          << silver;
    // Only this row reaches the picture step, so the field has already turned black; in the
    // earlier failures it still shows the form's silver.
    QTest::newRow("no title picture") << "cg/title.bmp" << QByteArray("2\r\n0\r\n") << QString() << 2 << true
                                      << qRgb(0, 0, 0);
}

void StartupTest::aFailedStartUpIsReportedAndLeavesWhatWasReached()
{
    QFETCH(QString, removed);
    QFETCH(QByteArray, records);
    QFETCH(QString, report);
    QFETCH(int, clearLv);
    QFETCH(bool, wordsRead);
    QFETCH(QRgb, field);
    GameFolder folder;
    folder.write("dat/my.dat", records);
    // Removal comes after the write above, so the first row really starts without a records file.
    if (!removed.isEmpty())
        folder.remove(removed);
    BoxRecorder boxes;
    auto form = createForm(folder);
    // Shown before the window opens.
    QCOMPARE(boxes.errors().size(), 1);
    if (!report.isEmpty())
        QCOMPARE(boxes.errors().front(), report);
    QCOMPARE(boxes.boxes.front().caption, ErrorReport::applicationTitle());
    QCOMPARE(my.clear_lv, clearLv);
    QCOMPARE(!words[0].empty(), wordsRead);
    // The label still carries its own name as caption, which shows that the title text was never
    // set.
    QCOMPARE(form->start_l->caption(), std::string("start_l"));
    QCOMPARE(form->key_l->caption(), std::string("PUSH RETURN KEY !!!!!!!"));
    const QImage shown = form->grab().toImage();
    QCOMPARE(shown.pixel(20, 450), field);
    QCOMPARE(shown.pixel(480, 100), field);
}

void StartupTest::theStatusPanelTicksWhileTheStartUpReportIsOpen()
{
    // The report is modal: the timers already run under it, before the window opens.
    GameFolder folder;
    folder.remove("dat/my.dat");
    std::string captionUnderTheBox;
    // Starts as true so that the check at the end fails if the hook is never called.
    bool windowShown = true;
    // Stands in for the modal box: the nested loop lets timers fire for 100 ms before the captions
    // are read. Form1 is used because form has no value until createForm returns. The hook holds
    // references to locals, so it must not be called after this function ends.
    ErrorReport::setBoxHook([&](ErrorReport::BoxKind, const QString &, const QString &) {
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
        captionUnderTheBox = Form1->state_l->caption();
        windowShown = Form1->isVisible();
    });
    auto form = createForm(folder);
    QCOMPARE(captionUnderTheBox, std::string("LV:0\rCOOL:0\rTIME:0"));
    QVERIFY(!windowShown);
    BoxRecorder reset;
}

// The level written is the larger of the stored one and my.lv - 1. With 2 stored, level 4 gives 3
// and level 11 gives 10, while level 0 gives -1 and leaves the 2. A stored -5 is therefore raised
// to -1.
void StartupTest::closingRaisesTheLevelsClearedAndWritesBothFiles_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("lv");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("summaryLevel");
    QTest::newRow("title screen") << QByteArray("2\r\n500\r\n") << 0 << QByteArray("2\r\n500\r\n") << 2;
    QTest::newRow("during level 4") << QByteArray("2\r\n500\r\n") << 4 << QByteArray("3\r\n500\r\n") << 3;
    QTest::newRow("after the final clear") << QByteArray("2\r\n500\r\n") << 11 << QByteArray("10\r\n500\r\n") << 10;
    QTest::newRow("negative records") << QByteArray("-5\r\n7\r\n") << 0 << QByteArray("-1\r\n7\r\n") << -1;
    // With bare line feeds the level still reads as 5 but the high score comes out as 0, and
    // closing writes that 0 back.
    QTest::newRow("LF line ends") << QByteArray("5\n800\n") << 0 << QByteArray("5\r\n0\r\n") << 5;
}

void StartupTest::closingRaisesTheLevelsClearedAndWritesBothFiles()
{
    QFETCH(QByteArray, records);
    QFETCH(int, lv);
    QFETCH(QByteArray, written);
    QFETCH(int, summaryLevel);
    GameFolder folder;
    folder.write("dat/my.dat", records);
    BoxRecorder boxes;
    auto form = createForm(folder);
    form->show();
    // Set after start-up, in place of playing up to that level.
    my.lv = lv;
    QVERIFY(form->close());
    QVERIFY(boxes.boxes.isEmpty());
    QCOMPARE(folder.read("dat/my.dat"), written);
    // Cuts out the second line: in "3\r\n500\r\n" the first line feed is at index 2, so mid(3)
    // gives "500\r\n" and dropping two bytes leaves "500".
    const QByteArray hi = written.mid(written.indexOf('\n') + 1).chopped(2);
    QCOMPARE(folder.read(QString::fromUtf8("ハイスコア.txt")),
             QByteArray(texts::summaryLevelLabel) + QByteArray::number(summaryLevel) + "\r\n"
                 + texts::summaryScoreLabel + hi + "\r\n");
}

void StartupTest::aFailedSaveKeepsTheWindowOpen()
{
    GameFolder folder;
    folder.write("dat/my.dat", "1\r\n20\r\n");
    BoxRecorder boxes;
    auto form = createForm(folder);
    form->show();
    folder.remove("dat/my.dat");
    // A directory under the file's name cannot be opened for writing, so the save fails whatever
    // the user's permissions.
    QVERIFY(QDir().mkdir(folder.file("dat/my.dat")));
    my.lv = 5;
    QVERIFY(!form->close());
    QVERIFY(form->isVisible());
    QCOMPARE(boxes.errors(), QStringList{QString::fromUtf8("I/O ｴﾗｰ (103)")});
    // The level is raised in memory (5 - 1) before the write fails, and the later close writes
    // that same 4.
    QCOMPARE(my.clear_lv, 4);
    // The records are written before the summary, so a failure there leaves no summary behind.
    QVERIFY(!QFile::exists(folder.file(QString::fromUtf8("ハイスコア.txt"))));
    // Once the cause is gone the next close goes through.
    QVERIFY(QDir().rmdir(folder.file("dat/my.dat")));
    QVERIFY(form->close());
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("4\r\n20\r\n"));
}

void StartupTest::theRecordsResetWritesZeros()
{
    GameFolder folder;
    folder.write("dat/my.dat", "7\r\n900\r\n");
    BoxRecorder boxes;
    auto form = createForm(folder);
    // A running game's level and score are set to show that the reset clears only the records.
    my.lv = 4;
    my.score = 120;
    form->Button1Click(form->Button1);
    QCOMPARE(my.clear_lv, 0);
    QCOMPARE(my.hi_score, 0);
    QCOMPARE(my.lv, 4);
    QCOMPARE(my.score, 120);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("0\r\n0\r\n"));
    QCOMPARE(folder.read(QString::fromUtf8("ハイスコア.txt")),
             QByteArray(texts::summaryLevelLabel) + "0\r\n" + texts::summaryScoreLabel + "0\r\n");
    // The title text is not rewritten.
    QVERIFY(form->start_l->caption().find("LV 7") != std::string::npos);
    // What it replaced is kept beside it, a second reset's copy beside the first.
    form->Button1Click(form->Button1);
    // Sorting by name puts the first reset's copy first, which the checks on kept[0] and kept[1]
    // rely on.
    const QStringList kept = QDir(folder.file("dat")).entryList({"my.dat.before-reset-*"}, QDir::Files, QDir::Name);
    QCOMPARE(kept.size(), 2);
    QVERIFY2(QRegularExpression("^my\\.dat\\.before-reset-\\d{8}-\\d{6}$").match(kept[0]).hasMatch(), qPrintable(kept[0]));
    QCOMPARE(folder.read("dat/" + kept[0]), QByteArray("7\r\n900\r\n"));
    // The second copy holds zeros because the first reset had already rewritten the records.
    QCOMPARE(folder.read("dat/" + kept[1]), QByteArray("0\r\n0\r\n"));
    QVERIFY(boxes.errors().isEmpty());
}

// A copy that cannot be made stops the reset: the records stay as they were.
void StartupTest::aResetThatCannotKeepTheRecordsChangesNothing()
{
    GameFolder folder;
    folder.write("dat/my.dat", "7\r\n900\r\n");
    BoxRecorder boxes;
    auto form = createForm(folder);
    // A file-size limit of 0: the copy's write fails as on a full disk.
    rlimit before{};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
    // Only the soft limit drops. The hard limit is kept, since an unprivileged process could not
    // raise it again afterwards.
    const rlimit none{0, before.rlim_max};
    // A write past this limit also raises SIGXFSZ, which ends the process unless it is ignored or
    // handled; only then does the write return an error.
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &none), 0);
    // Restores the limit if the test leaves early. The direct call after the click lifts it before
    // the checks, and setting the same value twice changes nothing.
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &before); });
    form->Button1->click(); // through its handler, which reports the error
    ::setrlimit(RLIMIT_FSIZE, &before);
    QCOMPARE(boxes.errors().size(), 1);
    QCOMPARE(my.clear_lv, 7);
    QCOMPARE(my.hi_score, 900);
    QCOMPARE(folder.read("dat/my.dat"), QByteArray("7\r\n900\r\n"));
    // Not even an empty copy may remain, or it would look like a kept set of records.
    QCOMPARE(QDir(folder.file("dat")).entryList({"my.dat.before-reset-*"}).size(), 0);
}

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(StartupTest)
#include "test_startup.moc"
