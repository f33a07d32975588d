// What reaches the screen: a frame tick, with the status tick that follows it
// in the same wake-up, is painted in one pass whatever it draws, and a key
// in one pass of its own, at once.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>

namespace {

// Counts the window's paint passes: each update request the window takes
// that paints anything is one hand-over of the window to the screen.
class PassCounter : public QObject {
public:
    explicit PassCounter(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~PassCounter() override { qApp->removeEventFilter(this); }
    int passes = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == window_) {
            ++request_;
        } else if (event->type() == QEvent::Paint && watched->isWidgetType()
                   && static_cast<QWidget *>(watched)->window() == window_ && painted_ != request_) {
            painted_ = request_;
            ++passes;
        }
        return false;
    }

private:
    QWidget *window_;
    int request_ = 0;
    int painted_ = -1;
};

// Counts the paint events one widget takes.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *widget) : widget_(widget) { widget->installEventFilter(this); }
    ~PaintCounter() override { widget_->removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget *widget_;
};

// A started game whose timers stand still: the test makes each wake-up.
struct WakingGame : StartedGame {
    explicit WakingGame(bool calm) : StartedGame(lookOptions(calm))
    {
        form->Timer1->setEnabled(false);
        form->Timer4->setEnabled(false);
        if (!QTest::qWaitForWindowExposed(form.get()))
            qFatal("the window was never shown");
        QCoreApplication::sendPostedEvents();
    }
    // The passes of one wake-up of the frame timer, the status tick with it.
    int wakeUp()
    {
        PassCounter counter(form.get());
        form->runFrame();
        form->Timer3Timer(form->Timer3);
        QCoreApplication::sendPostedEvents();
        return counter.passes;
    }
};

} // namespace

class TestScreenHandovers : public QObject {
    Q_OBJECT

private slots:
    void oneHandOverAFrame_data()
    {
        QTest::addColumn<bool>("calm");
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("time");
        struct Kind {
            const char *name;
            int phase, time;
        };
        const Kind kinds[] = {
            {"new word", 1, 30},     {"word on offer", 20, 30}, {"MISS", 71, 30},
            {"COOL!!", 101, 30},     {"NEXT LEVEL!!", 201, 30}, {"GAMEOVER!!", 302, 30},
            {"CLEAR!!", 400, 30},    {"warning", 20, 5},
        };
        for (bool calm : {false, true})
            for (const Kind &kind : kinds)
                QTest::addRow("%s, %s", kind.name, calm ? "calm" : "shaking") << calm << kind.phase << kind.time;
    }

    void oneHandOverAFrame()
    {
        QFETCH(bool, calm);
        QFETCH(int, phase);
        QFETCH(int, time);
        WakingGame game(calm);
        my.cool = 3;
        my.time = time;
        ::phase = phase;
        // Two frames: the second finds the screen as the first left it.
        QCOMPARE(game.wakeUp(), 1);
        if (::phase > 1)
            ::phase = phase;
        QCOMPARE(game.wakeUp(), 1);
    }

    // The field hands over its surface as it stands, in a window's surface
    // (an image) at any place, and through a painter's own way (a pixmap).
    void theFieldPaintsItsSurfaceAsItStands()
    {
        for (bool calm : {false, true}) {
            WakingGame game(calm);
            ::phase = 20;
            my.time = 30;
            game.wakeUp();
            const QImage &field = game.form->cg->canvas().image();
            // An X window's surface is premultiplied.
            for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied})
                for (const QPoint at : {QPoint(0, 0), QPoint(7, 3)}) {
                    QImage image(field.width() + 10, field.height() + 10, format);
                    image.fill(Qt::transparent);
                    const QImage blank = image;
                    game.form->cg->render(&image, at);
                    QCOMPARE(image.copy(QRect(at, field.size())), field.convertToFormat(format));
                    const QPoint past = at + QPoint(field.width(), field.height());
                    QCOMPARE(image.pixel(past), blank.pixel(past));
                }
            QCOMPARE(game.form->cg->grab().toImage().convertToFormat(QImage::Format_RGB32), field);
        }
    }

    // A typed key shows at once, in one pass with the word redrawn under it.
    void aKeyIsOneHandOver()
    {
        for (bool calm : {false, true}) {
            WakingGame game(calm);
            ::phase = 1;
            game.wakeUp();
            QVERIFY(input_on);
            // One draw in a hundred is four random letters instead of the list's word.
            word = "cat";
            for (const Qt::Key key : {Qt::Key_C, Qt::Key_A, Qt::Key_T, Qt::Key_Backspace, Qt::Key_T, Qt::Key_Return}) {
                PassCounter counter(game.form.get());
                QTest::keyClick(game.form->inkey_l, key);
                QCoreApplication::sendPostedEvents();
                QVERIFY2(counter.passes == 1, qPrintable(QStringLiteral("key %1: %2 passes").arg(key).arg(counter.passes)));
            }
            QCOMPARE(phase, 100);
        }
    }

    // A key's press and release in wake-ups of their own, as from a real
    // keyboard: the press is one pass, the release none while frames run.
    void aKeysReleaseIsNoHandOverOfItsOwn()
    {
        WakingGame game(false);
        ::phase = 1;
        game.wakeUp();
        QVERIFY(input_on);
        TForm1 &form = *game.form;
        form.Timer1->setInterval(60000);
        form.Timer1->setEnabled(true);
        for (const Qt::Key key : {Qt::Key_C, Qt::Key_Backspace}) {
            PassCounter counter(&form);
            QTest::keyPress(form.inkey_l, key);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(counter.passes, 1);
            QTest::keyRelease(form.inkey_l, key);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(counter.passes, 1);
        }
    }

    // While the frames run, a blink of the box's caret reaches the screen
    // with the next frame, not in a pass of its own; when they stop it blinks
    // on its own again.
    void theCaretBlinksWithTheFrames()
    {
        WakingGame game(false);
        ::phase = 1;
        game.wakeUp();
        QVERIFY(input_on);
        TForm1 &form = *game.form;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.inkey_l->setFocus();
        // Nothing else ticks meanwhile; the frame timer runs, but slower than the test.
        form.Timer2->setEnabled(false);
        form.Timer3->setEnabled(false);
        form.Timer1->setInterval(60000);
        form.Timer1->setEnabled(true);
        PaintCounter box(form.inkey_l);
        const int blinkMs = QGuiApplication::styleHints()->cursorFlashTime() / 2;
        QVERIFY(blinkMs > 0);
        {
            PassCounter counter(&form);
            QTest::qWait(blinkMs * 3 / 2);
            QCOMPARE(counter.passes, 0);
        }
        QCOMPARE(box.paints, 0);
        QCOMPARE(game.wakeUp(), 1);
        QCOMPARE(box.paints, 1);

        // A key while a blink is held shows at once, and starts the blinking
        // anew: the held blink is dropped, not shown with the next frame.
        QTest::qWait(blinkMs * 3 / 2);
        {
            PassCounter counter(&form);
            QTest::keyClick(form.inkey_l, Qt::Key_C);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(counter.passes, 1);
        }
        const int afterKey = box.paints;
        QCOMPARE(game.wakeUp(), 1);
        QCOMPARE(box.paints, afterKey);

        form.Timer1->setEnabled(false);
        PassCounter counter(&form);
        QTest::qWait(blinkMs * 3 / 2);
        QCOMPARE(counter.passes, 1);
        QCOMPARE(box.paints, afterKey + 1);
    }
};

QTEST_MAIN(TestScreenHandovers)
#include "test_screen_handovers.moc"
