// Keys in the edit box: the start of a game and the gallery request on the
// title screen, and the judging of typed answers during play.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QTest>

namespace {

const std::string titleFlag = "PUSH RETURN KEY !!!!!!!";

// A shown form on its own copy of the game's files; every box is recorded.
struct Title {
    GameFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;

    Title() : form(createForm(folder)) { form->show(); }

    Edit *edit() const { return form->inkey_l; }

    // The handler alone, as the form calls it.
    void keyDown(uint16_t key) { form->inkey_lKeyDown(form->inkey_l, key, {}); }

    // Through the edit box, one key at a time; '\r' is RETURN.
    void type(const QString &keys)
    {
        for (const QChar c : keys) {
            if (c == QLatin1Char('\r'))
                QTest::keyClick(edit(), Qt::Key_Return);
            else
                QTest::keyClick(edit(), c.toLatin1());
        }
    }
};

// A started game with an answer open at phase 10.
struct Play : Title {
    Play()
    {
        keyDown(VK_RETURN);
        phase = 10;
        input_on = true;
    }

    void answer(const std::string &typed)
    {
        edit()->setText(typed);
        QTest::keyClick(edit(), Qt::Key_Return);
    }
};

void verifyTitleScreen(const TForm1 &form)
{
    QCOMPARE(form.key_l->caption(), titleFlag);
    QCOMPARE(phase, 0);
    QCOMPARE(my.lv, 0);
    QVERIFY(!form.Timer1->enabled());
    QVERIFY(!form.Timer4->enabled());
    QVERIFY(form.start_l->isVisible());
    QVERIFY(!form.state_l->isVisible());
}

void verifyGameStarted(const Title &t)
{
    QCOMPARE(my.lv, 1);
    QCOMPARE(phase, 1);
    QCOMPARE(my.cool, 0);
    QCOMPARE(my.time, 37);
    QCOMPARE(t.form->key_l->caption(), std::string());
    QVERIFY(t.form->key_l->isVisible());
    QVERIFY(!t.form->start_l->isVisible());
    QVERIFY(t.form->state_l->isVisible());
    QVERIFY(t.form->inkey_l->isVisible());
    QVERIFY(t.form->state_l2->isVisible());
    QVERIFY(!t.form->next_b->isVisible());
    QVERIFY(t.form->Timer1->enabled());
    QVERIFY(t.form->Timer4->enabled());
    QCOMPARE(t.form->bak->picture().image(), picture(t.folder, "1.bmp"));
}

QByteArray bytes(const char *utf8)
{
    return QByteArray::fromStdString(sjis(utf8));
}

} // namespace

class TitleKeysTest : public QObject {
    Q_OBJECT

private slots:
    void returnStartsALevelOneGameWhateverTheModifiers_data();
    void returnStartsALevelOneGameWhateverTheModifiers();
    void aLoneLowerCaseHHandsTheNextKeyToTheGallery_data();
    void aLoneLowerCaseHHandsTheNextKeyToTheGallery();
    void anyOtherTextBeforeReturnStartsTheGameAndStaysInTheBox_data();
    void anyOtherTextBeforeReturnStartsTheGameAndStaysInTheBox();
    void keysOtherThanReturnOnTheTitleScreenOnlyType();
    void aMissingLevelPictureKeepsTheTitleScreenForARetry();
    void aCorrectAnswerEarnsTheClockFactorPerBytePlusTheSpeedBonus_data();
    void aCorrectAnswerEarnsTheClockFactorPerBytePlusTheSpeedBonus();
    void anAnswerThatDiffersInAnyByteIsAMiss_data();
    void anAnswerThatDiffersInAnyByteIsAMiss();
    void aSecondReturnBeforeTheNextTickIsJudgedAgainstTheEmptiedWord_data();
    void aSecondReturnBeforeTheNextTickIsJudgedAgainstTheEmptiedWord();
    void aReturnAfterTheClockEndedTheLevelReplacesItsPhase_data();
    void aReturnAfterTheClockEndedTheLevelReplacesItsPhase();
    void keysWhileInputIsClosedDoNothing();
    void everyKeyWhileInputIsOpenFlashesTheWordWhiteOnAqua_data();
    void everyKeyWhileInputIsOpenFlashesTheWordWhiteOnAqua();
    void aReturnThatConfirmsAnInputMethodCompositionIsNoAnswer();
    void anEmptyInputMethodEventIsNoKey();
    void tabNeverReachesTheHandler();
    void anInputMethodsCandidatesOpenBelowTheTimeBar();
};

void TitleKeysTest::returnStartsALevelOneGameWhateverTheModifiers_data()
{
    QTest::addColumn<int>("key"); // 0: the handler called with code 13
    QTest::addColumn<int>("modifiers");
    QTest::newRow("RETURN") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Shift+RETURN") << int(Qt::Key_Return) << int(Qt::ShiftModifier);
    QTest::newRow("Ctrl+RETURN") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("handler with code 13") << 0 << int(Qt::NoModifier);
}

void TitleKeysTest::returnStartsALevelOneGameWhateverTheModifiers()
{
    // RETURN on the title screen runs the start sequence; the modifiers are ignored.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    Title t;
    my.cool = 7;
    my.time = 3;
    const QImage field = surface(*t.form);
    if (key == 0) {
        uint16_t code = VK_RETURN;
        t.form->inkey_lKeyDown(t.edit(), code, Qt::ShiftModifier);
        QCOMPARE(code, VK_RETURN);
    } else {
        QTest::keyClick(t.edit(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    }
    verifyGameStarted(t);
    // Left for the first frame tick: no word, input closed, the title picture on the field.
    QCOMPARE(word, std::string());
    QVERIFY(!input_on);
    QCOMPARE(my.score, 0);
    QCOMPARE(surface(*t.form), field);
    QCOMPARE(t.edit()->text(), std::string());
    QVERIFY(t.boxes.boxes.isEmpty());
}

void TitleKeysTest::aLoneLowerCaseHHandsTheNextKeyToTheGallery_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QString>("left");
    QTest::newRow("h, RETURN") << "h\r" << 1 << "";
    // The box is emptied first, then the key's own character goes in.
    QTest::newRow("h, a") << "ha" << 1 << "a";
    // The second h is itself the gallery key, so "hh" is never in the box.
    QTest::newRow("h, h, RETURN") << "hh\r" << 2 << "";
}

void TitleKeysTest::aLoneLowerCaseHHandsTheNextKeyToTheGallery()
{
    // The key after a lone "h" opens the gallery, never a game; with nothing cleared it only says so.
    QFETCH(QString, keys);
    QFETCH(int, messages);
    QFETCH(QString, left);
    Title t;
    QCOMPARE(my.clear_lv, 0);
    t.type(keys);
    QCOMPARE(t.boxes.messages(), QStringList(messages, QString::fromUtf8("まだ見れるCGはありません")));
    QVERIFY(t.boxes.errors().isEmpty());
    QCOMPARE(t.edit()->text(), left.toStdString());
    QVERIFY(!t.form->next_b->isVisible());
    verifyTitleScreen(*t.form);
}

void TitleKeysTest::anyOtherTextBeforeReturnStartsTheGameAndStaysInTheBox_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("upper-case H") << QByteArray("H");
    QTest::newRow("two h") << QByteArray("hh");
    QTest::newRow("h and a blank") << QByteArray("h ");
    QTest::newRow("a blank and h") << QByteArray(" h");
    QTest::newRow("full-width h") << bytes("ｈ");
    QTest::newRow("a word") << bytes("ねこ");
}

void TitleKeysTest::anyOtherTextBeforeReturnStartsTheGameAndStaysInTheBox()
{
    // Only the exact bytes "h" are a gallery request; RETURN with any other text starts.
    QFETCH(QByteArray, text);
    Title t;
    t.edit()->setText(text.toStdString());
    QTest::keyClick(t.edit(), Qt::Key_Return);
    verifyGameStarted(t);
    QCOMPARE(t.edit()->text(), text.toStdString());
    QVERIFY(t.boxes.boxes.isEmpty());
}

void TitleKeysTest::keysOtherThanReturnOnTheTitleScreenOnlyType()
{
    // Other keys change no game state; the box takes their characters into the first answer.
    Title t;
    my.cool = 7;
    my.time = 3;
    const QImage field = surface(*t.form);
    t.type("Hey 12");
    for (const Qt::Key key : {Qt::Key_Backspace, Qt::Key_Left, Qt::Key_Escape, Qt::Key_Delete, Qt::Key_Shift,
                              Qt::Key_Control, Qt::Key_F1, Qt::Key_End})
        QTest::keyClick(t.edit(), key);
    QCOMPARE(t.edit()->text(), std::string("Hey "));
    QCOMPARE(my.cool, 7);
    QCOMPARE(my.time, 3);
    QCOMPARE(word, std::string());
    QVERIFY(!input_on);
    QCOMPARE(surface(*t.form), field);
    QVERIFY(t.boxes.boxes.isEmpty());
    verifyTitleScreen(*t.form);
    if (QTest::currentTestFailed())
        return;

    t.type("\r");
    verifyGameStarted(t);
    QCOMPARE(t.edit()->text(), std::string("Hey "));
}

void TitleKeysTest::aMissingLevelPictureKeepsTheTitleScreenForARetry()
{
    // The failed load is reported after the controls switched; the flag stays so RETURN retries.
    Title t;
    const QByteArray levelOne = t.folder.read("cg/1.bmp");
    t.folder.remove("cg/1.bmp");
    my.cool = 7;
    my.time = 3;
    t.type("\r");
    QCOMPARE(t.boxes.errors().size(), 1);
    QVERIFY2(t.boxes.errors().front().contains(QLatin1String("1.bmp")), qPrintable(t.boxes.errors().front()));
    QCOMPARE(my.lv, 1);
    QVERIFY(!t.form->start_l->isVisible());
    QVERIFY(t.form->state_l->isVisible());
    QVERIFY(t.form->inkey_l->isVisible());
    QVERIFY(t.form->state_l2->isVisible());
    QVERIFY(!t.form->Timer1->enabled());
    QVERIFY(!t.form->Timer4->enabled());
    QCOMPARE(phase, 0);
    QCOMPARE(my.cool, 7);
    QCOMPARE(my.time, 3);
    QCOMPARE(t.form->key_l->caption(), titleFlag);

    t.folder.write("cg/1.bmp", levelOne);
    t.type("\r");
    verifyGameStarted(t);
    QCOMPARE(t.boxes.errors().size(), 1);
}

void TitleKeysTest::aCorrectAnswerEarnsTheClockFactorPerBytePlusTheSpeedBonus_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("time");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<int>("points");
    QTest::newRow("first frame") << 2 << 37 << QByteArray("apple") << 96 << 4 * 5 + 96;
    QTest::newRow("frame 16") << 16 << 40 << QByteArray("go") << 68 << 1 * 2 + 68;
    QTest::newRow("frame 30, last with a bonus") << 30 << 20 << QByteArray("cat") << 40 << 21 * 3 + 40;
    QTest::newRow("frame 31, none") << 31 << 1 << QByteArray("cat") << 0 << 40 * 3;
    QTest::newRow("double-byte word") << 69 << 10 << bytes("ねこ") << 0 << 31 * 4;
    QTest::newRow("mixed widths") << 5 << 33 << bytes("ABCｱ表") << 90 << 8 * 6 + 90;
}

void TitleKeysTest::aCorrectAnswerEarnsTheClockFactorPerBytePlusTheSpeedBonus()
{
    // point = (41 - time) x bytes + (100 - 2 x phase, 0 after phase 30); COOL!! from the next tick.
    QFETCH(int, at);
    QFETCH(int, time);
    QFETCH(QByteArray, answer);
    QFETCH(int, bonus);
    QFETCH(int, points);
    Play p;
    phase = at;
    my.time = time;
    my.cool = 3;
    my.score = 500;
    word = answer.toStdString();
    p.answer(answer.toStdString());
    QCOMPARE(phase, 100);
    QCOMPARE(::bonus, bonus);
    QCOMPARE(point, points);
    QCOMPARE(my.cool, 4);
    QCOMPARE(word, std::string());
    // The tick closes input and empties the box; the score waits for the banner's end.
    QVERIFY(input_on);
    QCOMPARE(p.edit()->text(), answer.toStdString());
    QCOMPARE(my.score, 500);
    QCOMPARE(my.time, time);
}

void TitleKeysTest::anAnswerThatDiffersInAnyByteIsAMiss_data()
{
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("typed");
    QTest::newRow("letter case") << QByteArray("Cat") << QByteArray("cat");
    QTest::newRow("trailing blank") << QByteArray("cat") << QByteArray("cat ");
    QTest::newRow("leading blank") << QByteArray("cat") << QByteArray(" cat");
    QTest::newRow("too short") << QByteArray("cat") << QByteArray("ca");
    QTest::newRow("empty box") << QByteArray("cat") << QByteArray();
    QTest::newRow("full-width letters") << QByteArray("cat") << bytes("ｃａｔ");
    QTest::newRow("one kana off") << bytes("ねこ") << bytes("ねご");
}

void TitleKeysTest::anAnswerThatDiffersInAnyByteIsAMiss()
{
    // Equal means the same bytes: nothing is folded or trimmed, and a miss earns nothing.
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, typed);
    Play p;
    phase = 12;
    my.cool = 3;
    bonus = 11;
    point = 22;
    word = expected.toStdString();
    p.answer(typed.toStdString());
    QCOMPARE(phase, 70);
    QCOMPARE(my.cool, 3);
    QCOMPARE(bonus, 11);
    QCOMPARE(point, 22);
    QCOMPARE(word, std::string());
    QVERIFY(input_on);
    QCOMPARE(p.edit()->text(), typed.toStdString());
}

void TitleKeysTest::aSecondReturnBeforeTheNextTickIsJudgedAgainstTheEmptiedWord_data()
{
    QTest::addColumn<bool>("boxCleared");
    QTest::addColumn<int>("judged");
    QTest::addColumn<int>("cool");
    QTest::addColumn<int>("bonus");
    QTest::addColumn<int>("points");
    // The first answer at phase 10, time 37: bonus 80, point 4 x 3 + 80.
    QTest::newRow("answer still in the box") << false << 70 << 1 << 80 << 92;
    QTest::newRow("box emptied") << true << 100 << 2 << 0 << 0;
}

void TitleKeysTest::aSecondReturnBeforeTheNextTickIsJudgedAgainstTheEmptiedWord()
{
    // Input stays open until the next tick, so every RETURN is judged, against an empty word after the first.
    QFETCH(bool, boxCleared);
    QFETCH(int, judged);
    QFETCH(int, cool);
    QFETCH(int, bonus);
    QFETCH(int, points);
    Play p;
    my.time = 37;
    word = "cat";
    p.answer("cat");
    QCOMPARE(phase, 100);
    QCOMPARE(point, 92);
    if (boxCleared)
        p.edit()->setText("");
    QTest::keyClick(p.edit(), Qt::Key_Return);
    QCOMPARE(phase, judged);
    QCOMPARE(my.cool, cool);
    QCOMPARE(::bonus, bonus);
    QCOMPARE(point, points);
    QCOMPARE(word, std::string());
}

void TitleKeysTest::aReturnAfterTheClockEndedTheLevelReplacesItsPhase_data()
{
    QTest::addColumn<int>("ended");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("judged");
    QTest::newRow("next level, right") << 200 << QByteArray("cat") << 100;
    QTest::newRow("game over, right") << 300 << QByteArray("cat") << 100;
    QTest::newRow("game over, wrong") << 300 << QByteArray("dog") << 70;
    QTest::newRow("final clear, wrong") << 400 << QByteArray("ca") << 70;
}

void TitleKeysTest::aReturnAfterTheClockEndedTheLevelReplacesItsPhase()
{
    // Until the next tick closes input, a RETURN overwrites the phase the level clock wrote.
    QFETCH(int, ended);
    QFETCH(QByteArray, typed);
    QFETCH(int, judged);
    Play p;
    phase = ended;
    my.time = 37;
    my.lv = 4;
    word = "cat";
    p.answer(typed.toStdString());
    QCOMPARE(phase, judged);
    QCOMPARE(my.lv, 4);
    QCOMPARE(my.time, 37);
    if (judged == 100) {
        QCOMPARE(bonus, 0);
        QCOMPARE(point, 4 * 3);
    }
}

void TitleKeysTest::keysWhileInputIsClosedDoNothing()
{
    // During a banner input is closed: no redraw, no judging.
    Play p;
    phase = 105;
    input_on = false;
    my.cool = 3;
    word = "cat";
    const QImage field = surface(*p.form);
    p.answer("cat");
    QTest::keyClick(p.edit(), 'x');
    uint16_t key = VK_RETURN;
    p.form->inkey_lKeyDown(p.edit(), key, {});
    QCOMPARE(phase, 105);
    QCOMPARE(my.cool, 3);
    QCOMPARE(word, std::string("cat"));
    QCOMPARE(surface(*p.form), field);
}

void TitleKeysTest::everyKeyWhileInputIsOpenFlashesTheWordWhiteOnAqua_data()
{
    QTest::addColumn<QByteArray>("shown");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("judged");
    // An odd width in this font: the centring truncates.
    QTest::newRow("letter") << QByteArray("Fox") << QByteArray() << int(Qt::Key_A) << 10;
    // Drawn before the judging empties the word.
    QTest::newRow("RETURN, right") << QByteArray("Wolf") << QByteArray("Wolf") << int(Qt::Key_Return) << 100;
    QTest::newRow("RETURN, wrong") << bytes("ねこ") << QByteArray("neko") << int(Qt::Key_Return) << 70;
}

void TitleKeysTest::everyKeyWhileInputIsOpenFlashesTheWordWhiteOnAqua()
{
    // White on aqua at ((500 - w) / 2, 230), in the size and style the last tick left.
    QFETCH(QByteArray, shown);
    QFETCH(QByteArray, typed);
    QFETCH(int, key);
    QFETCH(int, judged);
    Play p;
    word = shown.toStdString();
    p.edit()->setText(typed.toStdString());
    Canvas &canvas = p.form->cg->canvas();
    canvas.setPenColor(clBlack);
    canvas.setBrushColor(clBlack);
    canvas.rectangle(0, 0, 500, 500);
    canvas.setFontSize(30);
    canvas.setFontStyle(true, false);
    canvas.setFontColor(clRed);
    const int w = canvas.textWidth(word);
    {
        Canvas tickFont(1, 1);
        tickFont.setFontSize(20);
        tickFont.setFontStyle(true, true);
        QVERIFY(tickFont.textWidth(word) != w);
    }

    if (key == Qt::Key_A)
        QTest::keyClick(p.edit(), 'a');
    else
        QTest::keyClick(p.edit(), Qt::Key(key));

    QCOMPARE(phase, judged);
    QCOMPARE(canvas.fontColor(), clWhite);
    QCOMPARE(canvas.brushColor(), clAqua);
    QCOMPARE(canvas.fontSize(), 30);
    QVERIFY(canvas.font().bold() && !canvas.font().italic());
    const QImage field = surface(*p.form);
    const int x = (500 - w) / 2;
    const int h = QFontMetrics(canvas.font()).height();
    const QRgb aqua = qRgb(0, 255, 255);
    const QRgb black = qRgb(0, 0, 0);
    QCOMPARE(field.pixel(x, 230), aqua);
    QCOMPARE(field.pixel(x + w - 1, 230), aqua);
    QCOMPARE(field.pixel(x - 1, 230), black);
    QCOMPARE(field.pixel(x + w, 230), black);
    QCOMPARE(field.pixel(x, 229), black);
    QCOMPARE(field.pixel(x, 230 + h), black);
    int white = 0;
    for (int y = 230; y < 230 + h; ++y)
        for (int cx = x; cx < x + w; ++cx)
            white += field.pixel(cx, y) == qRgb(255, 255, 255);
    QVERIFY2(white > 30, qPrintable(QString::number(white)));
}

void TitleKeysTest::aReturnThatConfirmsAnInputMethodCompositionIsNoAnswer()
{
    // While an input method composes, RETURN belongs to it; the committed text is then judged.
    Play p;
    my.time = 37;
    word = sjis("ねこ");
    Canvas &canvas = p.form->cg->canvas();
    canvas.setFontColor(clRed);
    canvas.setBrushColor(clRed);
    QInputMethodEvent composing(QString::fromUtf8("ねこ"), {});
    QApplication::sendEvent(p.edit(), &composing);
    // A key the input method takes is a key-down too: the word is redrawn.
    QCOMPARE(canvas.fontColor(), clWhite);
    QCOMPARE(canvas.brushColor(), clAqua);
    QTest::keyClick(p.edit(), Qt::Key_Return);
    QCOMPARE(phase, 10);
    QCOMPARE(word, sjis("ねこ"));

    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("ねこ"));
    QApplication::sendEvent(p.edit(), &commit);
    QCOMPARE(p.edit()->text(), sjis("ねこ"));
    QTest::keyClick(p.edit(), Qt::Key_Return);
    QCOMPARE(phase, 100);
    QCOMPARE(point, 4 * 4 + 80);
}

void TitleKeysTest::anEmptyInputMethodEventIsNoKey()
{
    // Qt sends empty input-method events when the focus moves; no key was pressed.
    Title t;
    t.type("h");
    QInputMethodEvent empty;
    QApplication::sendEvent(t.edit(), &empty);
    QVERIFY(t.boxes.boxes.isEmpty());
    QCOMPARE(t.edit()->text(), std::string("h"));
}

void TitleKeysTest::tabNeverReachesTheHandler()
{
    // The window takes Tab for the focus: after a lone "h" it opens nothing.
    Title t;
    t.type("h");
    QTest::keyClick(t.edit(), Qt::Key_Tab);
    QVERIFY(t.boxes.boxes.isEmpty());
    QTest::keyClick(t.edit(), Qt::Key_Backtab);
    QVERIFY(t.boxes.boxes.isEmpty());
    QCOMPARE(t.edit()->text(), std::string("h"));
    verifyTitleScreen(*t.form);
    // Ctrl+Tab moves no focus, so it is a key like any other. Sent alone:
    // a pressed Ctrl would open the gallery by itself.
    QKeyEvent ctrlTab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
    QApplication::sendEvent(t.edit(), &ctrlTab);
    QCOMPARE(t.boxes.messages().size(), 1);
}

void TitleKeysTest::anInputMethodsCandidatesOpenBelowTheTimeBar()
{
    // An input method opens its candidates under the cursor rectangle it is
    // given: that rectangle reaches past the bottom of the word's time bar.
    Play p;
    QVERIFY(QTest::qWaitForWindowActive(p.form.get()));
    QCOMPARE(QApplication::focusWidget(), p.edit());
    p.edit()->setText(sjis("ねこ"));
    const QRect own = p.edit()->QLineEdit::inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect given = p.edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    QCOMPARE(given.left(), own.left());
    QCOMPARE(given.top(), own.top());
    QCOMPARE(given.width(), own.width());
    QCOMPARE(p.edit()->mapTo(p.form.get(), given.bottomLeft()).y(), 360);
    // As the input method asks: through the focus object, in window coordinates.
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
    const QRectF asked = QGuiApplication::inputMethod()->cursorRectangle();
    QCOMPARE(asked.bottom(), 361.0);
    QCOMPARE(asked.left(), p.edit()->mapTo(p.form.get(), own.topLeft()).x() * 1.0);
}

QTEST_MAIN(TitleKeysTest)
#include "test_title_keys.moc"
