// The picture gallery through the keys and the button, as the player uses it.

#include "app/text.h"
#include "game/game_state.h"
#include "game/texts.h"
#include "support/test_support.h"

#include <QApplication>
#include <QTest>

class GalleryTest : public QObject {
    Q_OBJECT

private slots:
    void withNothingClearedAMessageSaysSo();
    void theGalleryPagesThroughTheClearedPicturesAndReturns();
    void keysReachNoControlUntilTabGivesTheButtonTheFocus_data();
    void keysReachNoControlUntilTabGivesTheButtonTheFocus();
    void arrowKeysMoveTheFocusToTheUnseenButtons_data();
    void arrowKeysMoveTheFocusToTheUnseenButtons();
    void anyKeyAfterASingleLowerCaseHOpensTheGallery_data();
    void anyKeyAfterASingleLowerCaseHOpensTheGallery();
    void aNegativeCountOpensOnePicture();
    void aMissingPictureIsReportedAndTheNextPressGoesOn_data();
    void aMissingPictureIsReportedAndTheNextPressGoesOn();
};

// The title screen of a window that is shown and active, so focus counts.
static std::unique_ptr<TForm1> openTitle(const GameFolder &folder, const QByteArray &records)
{
    folder.write("dat/my.dat", records);
    auto form = createForm(folder);
    form->show();
    // The tests that rely on the focus check that this worked.
    [[maybe_unused]] const bool active = QTest::qWaitForWindowActive(form.get());
    return form;
}

static void typeHThenReturn(TForm1 &form)
{
    QTest::keyClicks(form.inkey_l, "h");
    QTest::keyClick(form.inkey_l, Qt::Key_Return);
}

static void pressNext(TForm1 &form)
{
    QTest::mouseClick(form.next_b, Qt::LeftButton);
}

// The 50x50 block magnified ten times.
static QImage magnified(const QImage &picture)
{
    Canvas field(500, 500);
    field.copyRect({0, 0, 500, 500}, picture, {0, 0, 50, 50});
    return field.image();
}

// A gallery picture: magnified, with "CGLV n" at (0, 0) in the surface's
// regular face, 20 points, white on the black brush start-up left.
static QImage withCaption(const QImage &picture, int number)
{
    Canvas field(500, 500);
    field.copyRect({0, 0, 500, 500}, picture, {0, 0, 50, 50});
    field.setBrushColor(clBlack);
    field.setFontSize(20);
    field.setFontColor(clWhite);
    field.textOut(0, 0, "CGLV " + std::to_string(number));
    return field.image();
}

static QImage galleryPicture(const GameFolder &folder, int number)
{
    return withCaption(picture(folder, QString::number(number) + ".bmp"), number);
}

// In the gallery no control holds the focus: the window itself may.
static bool noControlFocused(TForm1 &form)
{
    const QWidget *focused = form.focusWidget();
    return (!focused || focused == &form) && (!QApplication::focusWidget() || QApplication::focusWidget() == &form);
}

static bool onTitleScreen(TForm1 &form)
{
    return form.inkey_l->isVisible() && form.start_l->isVisible() && form.key_l->isVisible()
        && !form.next_b->isVisible() && form.key_l->caption() == "PUSH RETURN KEY !!!!!!!";
}

static bool inGallery(TForm1 &form)
{
    return form.next_b->isVisible() && !form.inkey_l->isVisible() && !form.start_l->isVisible()
        && !form.key_l->isVisible() && !form.state_l->isVisible();
}

void GalleryTest::withNothingClearedAMessageSaysSo()
{
    // clear_lv 0: the edit box is emptied, then the message; the key still types its character.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "0\r\n0\r\n");
    QVERIFY(form->isActiveWindow());
    std::string textAtMessage = "unset";
    ErrorReport::setBoxHook([&](ErrorReport::BoxKind kind, const QString &caption, const QString &text) {
        boxes.boxes.append({kind, caption, text});
        textAtMessage = form->inkey_l->text();
    });
    QTest::keyClicks(form->inkey_l, "hx");
    QCOMPARE(boxes.messages(), QStringList{QString::fromUtf8("まだ見れるCGはありません")});
    QCOMPARE(boxes.boxes.front().caption, ErrorReport::applicationTitle());
    QCOMPARE(textAtMessage, std::string());
    QCOMPARE(form->inkey_l->text(), std::string("x"));
    QVERIFY(onTitleScreen(*form));
    QCOMPARE(QApplication::focusWidget(), form->inkey_l);
    QCOMPARE(surface(*form), magnified(picture(folder, "title.bmp")));
    QCOMPARE(phase, 0);
    QVERIFY(!form->Timer1->enabled());
}

void GalleryTest::theGalleryPagesThroughTheClearedPicturesAndReturns()
{
    // Pictures 1 to clear_lv, one per press, then the title screen with the empty edit box focused.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "3\r\n0\r\n");
    QVERIFY(form->isActiveWindow());
    typeHThenReturn(*form);
    QVERIFY(inGallery(*form));
    QVERIFY(noControlFocused(*form));
    QCOMPARE(cg_no, 1);
    QCOMPARE(surface(*form), galleryPicture(folder, 1));
    QCOMPARE(surface(*form).pixel(0, 0), qRgb(0, 0, 0));
    QCOMPARE(form->cg->canvas().font().pixelSize(), 27);
    QVERIFY(!form->cg->canvas().font().bold());
    QVERIFY(!form->cg->canvas().font().italic());
    // Emptied only on the way back.
    QCOMPARE(form->inkey_l->text(), std::string("h"));

    for (int number = 2; number <= 3; ++number) {
        pressNext(*form);
        QCOMPARE(cg_no, number);
        QCOMPARE(surface(*form), galleryPicture(folder, number));
        QVERIFY(inGallery(*form));
    }
    pressNext(*form);
    QVERIFY(onTitleScreen(*form));
    QCOMPARE(QApplication::focusWidget(), form->inkey_l);
    QCOMPARE(form->inkey_l->text(), std::string());
    QCOMPARE(surface(*form), magnified(picture(folder, "title.bmp")));
    QVERIFY(!form->state_l->isVisible());
    QVERIFY(boxes.boxes.isEmpty());

    typeHThenReturn(*form);
    QVERIFY(inGallery(*form));
    QCOMPARE(cg_no, 1);
    QCOMPARE(surface(*form), galleryPicture(folder, 1));
    for (int press = 0; press < 3; ++press)
        pressNext(*form);
    QVERIFY(onTitleScreen(*form));

    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    QCOMPARE(phase, 1);
    QCOMPARE(form->key_l->caption(), std::string());
    QVERIFY(form->Timer1->enabled());
    QVERIFY(!form->next_b->isVisible());
}

void GalleryTest::keysReachNoControlUntilTabGivesTheButtonTheFocus_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("active") << "active";
    // Another window is active: keys still come through this one's focus.
    QTest::newRow("not active") << "not active";
    // Qt hands an activated window's focus to its first control with a tab stop.
    QTest::newRow("active again") << "active again";
}

void GalleryTest::keysReachNoControlUntilTabGivesTheButtonTheFocus()
{
    // Keys go through the window as the player's do: to its focus, not to a widget picked by the test.
    QFETCH(QString, window);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "3\r\n0\r\n");
    QVERIFY(form->isActiveWindow());
    QWidget other;
    other.setGeometry(600, 0, 100, 100);
    const auto activate = [](QWidget &w) {
        w.show();
        w.activateWindow();
        return QTest::qWaitForWindowActive(&w);
    };
    if (window == "not active")
        QVERIFY(activate(other));
    QWindow *keys = form->windowHandle();
    QTest::keyClick(keys, 'h');
    QTest::keyClick(keys, Qt::Key_Return);
    QVERIFY(inGallery(*form));
    if (window == "active again") {
        QVERIFY(activate(other));
        QVERIFY(activate(*form));
    }
    QVERIFY(noControlFocused(*form));

    for (const char key : {'x', 'y'})
        QTest::keyClick(keys, key);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Left, Qt::Key_Down})
        QTest::keyClick(keys, key);
    QVERIFY(inGallery(*form));
    QVERIFY(noControlFocused(*form));
    QCOMPARE(cg_no, 1);
    QCOMPARE(phase, 0);
    QCOMPARE(form->inkey_l->text(), std::string("h"));
    QCOMPARE(surface(*form), galleryPicture(folder, 1));

    QTest::keyClick(keys, Qt::Key_Tab);
    QCOMPARE(form->focusWidget(), form->next_b);
    QTest::keyClick(keys, Qt::Key_Space);
    QCOMPARE(cg_no, 2);
    QCOMPARE(surface(*form), galleryPicture(folder, 2));
    QTest::keyClick(keys, Qt::Key_Return);
    QCOMPARE(cg_no, 3);
    QCOMPARE(surface(*form), galleryPicture(folder, 3));
    QTest::keyClick(keys, Qt::Key_Return);
    QVERIFY(onTitleScreen(*form));
    QCOMPARE(form->focusWidget(), form->inkey_l);
    QTest::keyClick(keys, 'x');
    QCOMPARE(form->inkey_l->text(), std::string("x"));
    QVERIFY(boxes.boxes.isEmpty());
}

void GalleryTest::arrowKeysMoveTheFocusToTheUnseenButtons_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("target");
    QTest::newRow("left") << int(Qt::Key_Left) << "Button1";
    QTest::newRow("up") << int(Qt::Key_Up) << "Button1";
    QTest::newRow("right") << int(Qt::Key_Right) << "Button2";
    QTest::newRow("down") << int(Qt::Key_Down) << "Button2";
}

void GalleryTest::arrowKeysMoveTheFocusToTheUnseenButtons()
{
    // From next_b, Left or Up reach Button1 and Right or Down Button2; Space presses it.
    QFETCH(int, key);
    QFETCH(QString, target);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "3\r\n700\r\n");
    QVERIFY(form->isActiveWindow());
    typeHThenReturn(*form);
    QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->next_b);
    QTest::keyClick(form->next_b, Qt::Key(key));
    QWidget *expected = target == "Button1" ? static_cast<QWidget *>(form->Button1) : form->Button2;
    QCOMPARE(QApplication::focusWidget(), expected);
    QTest::keyClick(expected, Qt::Key_Space);
    if (target == "Button1") {
        // The records reset.
        QCOMPARE(my.clear_lv, 0);
        QCOMPARE(folder.read("dat/my.dat"), QByteArray("0\r\n0\r\n"));
    } else {
        // The level jump, which lasts only until a game starts.
        QCOMPARE(my.lv, 9);
        QCOMPARE(my.cool, 15);
        QCOMPARE(my.time, 1);
        QCOMPARE(my.clear_lv, 3);
    }
    QCOMPARE(cg_no, 1);
    QVERIFY(inGallery(*form));
}

void GalleryTest::anyKeyAfterASingleLowerCaseHOpensTheGallery_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("opens");
    QTest::newRow("h, RETURN") << "h" << int(Qt::Key_Return) << true;
    QTest::newRow("h, Shift") << "h" << int(Qt::Key_Shift) << true;
    QTest::newRow("h, an arrow key") << "h" << int(Qt::Key_Left) << true;
    QTest::newRow("h, a letter") << "h" << int(Qt::Key_K) << true;
    QTest::newRow("upper-case H starts a game") << "H" << int(Qt::Key_Return) << false;
    QTest::newRow("two h start a game") << "hh" << int(Qt::Key_Return) << false;
    QTest::newRow("h and a blank start a game") << "h " << int(Qt::Key_Return) << false;
}

void GalleryTest::anyKeyAfterASingleLowerCaseHOpensTheGallery()
{
    // The edit text before the key goes down must be exactly "h"; otherwise RETURN starts a game.
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, opens);
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "3\r\n0\r\n");
    // Set, not typed: typing "hh" would open the gallery at the second h.
    form->inkey_l->setText(toCp932(typed));
    QTest::keyClick(form->inkey_l, Qt::Key(key));
    if (opens) {
        QVERIFY(inGallery(*form));
        QCOMPARE(cg_no, 1);
        QCOMPARE(surface(*form), galleryPicture(folder, 1));
        QCOMPARE(phase, 0);
    } else {
        QVERIFY(!form->next_b->isVisible());
        QCOMPARE(cg_no, 0);
        QCOMPARE(phase, 1);
        QCOMPARE(form->key_l->caption(), std::string());
        QCOMPARE(form->bak->picture().image(), picture(folder, "1.bmp"));
    }
    QVERIFY(boxes.boxes.isEmpty());
}

void GalleryTest::aNegativeCountOpensOnePicture()
{
    // Any clear_lv but 0 opens the gallery at picture 1; below 1 the first press returns.
    GameFolder folder;
    BoxRecorder boxes;
    auto form = openTitle(folder, "-2\r\n0\r\n");
    typeHThenReturn(*form);
    QVERIFY(inGallery(*form));
    QCOMPARE(surface(*form), galleryPicture(folder, 1));
    pressNext(*form);
    QVERIFY(onTitleScreen(*form));
    QCOMPARE(cg_no, 2);
    QCOMPARE(surface(*form), magnified(picture(folder, "title.bmp")));
    QVERIFY(boxes.boxes.isEmpty());
}

void GalleryTest::aMissingPictureIsReportedAndTheNextPressGoesOn_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("the first picture") << 1;
    QTest::newRow("a middle picture") << 2;
    QTest::newRow("the last picture") << 3;
}

void GalleryTest::aMissingPictureIsReportedAndTheNextPressGoesOn()
{
    // The report ends the handler at the picture: controls and cg_no switched, the field as it was.
    QFETCH(int, missing);
    GameFolder folder;
    folder.remove(QStringLiteral("cg/%1.bmp").arg(missing));
    BoxRecorder boxes;
    auto form = openTitle(folder, "3\r\n0\r\n");
    QImage shown = surface(*form);
    for (int number = 1; number <= 3; ++number) {
        if (number == 1)
            typeHThenReturn(*form);
        else
            pressNext(*form);
        QVERIFY(inGallery(*form));
        QCOMPARE(cg_no, number);
        if (number == missing) {
            QCOMPARE(boxes.errors().size(), 1);
            QVERIFY2(boxes.errors().front().contains(QStringLiteral("%1.bmp").arg(missing)),
                     qPrintable(boxes.errors().front()));
        } else {
            shown = galleryPicture(folder, number);
        }
        QCOMPARE(surface(*form), shown);
    }
    pressNext(*form);
    QVERIFY(onTitleScreen(*form));
    QCOMPARE(surface(*form), magnified(picture(folder, "title.bmp")));
    QCOMPARE(boxes.errors().size(), 1);
}

QTEST_MAIN(GalleryTest)
#include "test_gallery.moc"
