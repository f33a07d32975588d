#pragma once

#include "app/canvas.h"
#include "app/label.h"
#include "game/kana_keys.h"
#include "game/romaji.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Shows or hides a control. A hidden control that held the focus leaves no
// control focused (the window holds it): Qt would hand the focus to the next
// control, or leave it with the hidden one while the window is not active.
void setControlVisible(QWidget *control, bool visible);

// Gives a shown control the keyboard focus; a hidden one raises an error.
void focusControl(QWidget *control);

// Moves a window so that it stands, frame included, in the middle of the
// primary screen; an edge that would lie off the screen is placed at 0.
// Before a window manager has drawn the frame, the window alone counts.
void centreOnScreen(QWidget *window);

// Key codes of the key-down event: RETURN and the keypad's Enter are 13;
// a key taken by an input method is 229.
constexpr uint16_t VK_RETURN = 13;
constexpr uint16_t VK_PROCESSKEY = 229;
uint16_t virtualKeyOf(const QKeyEvent *event);

// The edit box. Its key-down handler runs before the key changes the text.
class Edit : public QLineEdit {
    Q_OBJECT

public:
    using KeyDown = std::function<void(uint16_t &key, Qt::KeyboardModifiers shift)>;
    // A key typed into the box: its character in UTF-8, "BS" or "SP".
    using KeyTyped = std::function<void(std::string_view key)>;

    explicit Edit(QWidget *parent);

    std::string text() const;
    void setText(const std::string &cp932);
    void setKeyDownHandler(KeyDown handler) { keyDown_ = std::move(handler); }
    // Told of each key typed, before the key-down handler runs; not of
    // RETURN, nor of keys held with Ctrl, Alt or Meta.
    void setKeyTypedHandler(KeyTyped handler) { keyTyped_ = std::move(handler); }
    // The cursor rectangle given to an input method reaches down to this y
    // of the parent, so that its candidate window opens below it.
    void setCandidatesBelow(int y) { candidatesBelow_ = y; }
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    // What Qt's QInputMethod::queryFocusObject() calls.
    Q_INVOKABLE QVariant inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const;

    // app/kana_edit.cpp
    // While a word in kana is on offer the box turns the keys typed into kana
    // itself, and the system's input method, which would take the keys first,
    // is off. The box is then typed at its end only, and paste, drops and the
    // context menu add nothing. A target drops the keys pending; the text
    // stays. An empty target ends it: the box is as it always was.
    void setKanaTarget(const std::string &cp932);
    bool converting() const { return converting_; }
    // While the key-down handler runs: the box echoes the key right after it.
    bool inKeyDown() const { return inKeyDown_; }
    // While `holding` says so, a blink of the caret waits for releaseBlink(),
    // so that it reaches the screen with the next frame and not on its own.
    void holdBlinksWhile(std::function<bool()> holding) { holdBlinks_ = std::move(holding); }
    void releaseBlink();
    // How the keys of the next word in kana are typed and spelled in the guide.
    void setStyle(romaji::Style style) { converter_.setStyle(style); }
    const romaji::Converter &converter() const { return converter_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // app/kana_edit.cpp
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool takesKeys() const;
    bool holdingBlinks() const { return holdBlinks_ && holdBlinks_(); }
    void keyDown(uint16_t key, Qt::KeyboardModifiers shift);
    void noteTyped(const QKeyEvent *event);

    // app/kana_edit.cpp
    void typeKana(QKeyEvent *event);
    void showConverted();
    const kanaKeys::Key *kanaKeyOf(const QKeyEvent *event, bool &shift) const;

    KeyDown keyDown_;
    KeyTyped keyTyped_;
    bool composing_ = false;
    bool inKeyDown_ = false;
    int candidatesBelow_ = 0;
    bool converting_ = false;
    romaji::Converter converter_;
    // The box's text control, whose timer blinks the caret, and the tick held.
    QObject *lineControl_ = nullptr;
    std::function<bool()> holdBlinks_;
    int heldBlink_ = 0;
};

// A push button: a click, or Space or RETURN while it holds the focus. The
// arrow keys move the focus among the window's buttons in tab order, tab
// stops or not.
class Button : public QPushButton {
public:
    Button(QWidget *parent, const QString &caption);

    void setClickHandler(std::function<void()> handler);
    void setNeighbours(Button *previous, Button *next);
    // A button placed outside the window: a screen reader is told it is not
    // there to be seen. Its keys and focus stay as they are.
    void setUnseen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Button *previous_ = nullptr;
    Button *next_ = nullptr;
};

// A timer that runs its handler every interval. Enabling a running timer or
// giving it the interval it has changes nothing; a new interval restarts the
// count. A timer with no handler never ticks.
class Timer : public QObject {
public:
    // The shortest period a timer really runs at unless told otherwise, as on
    // the classic desktop.
    static constexpr int classicPeriod = 10;

    Timer(QObject *parent, int interval, bool enabled);

    // Shorter intervals run at this period; longer ones are untouched.
    void setShortestPeriod(int ms);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    void setInterval(int ms);
    int interval() const { return interval_; }
    void setHandler(std::function<void()> handler);
    // Whether it ticks (a timer with no handler never does).
    bool ticking() const { return timer_.isActive() || following(); }
    // The period Qt's timer really runs at, and the time to its next tick.
    int period() const { return following() ? leader_->period() : timer_.interval(); }
    int remainingTime() const { return following() ? leader_->remainingTime() : timer_.remainingTime(); }

    // While this timer and the leader run at one period, this one ticks right
    // after the leader, in the same wake-up, and not on its own: what both
    // change on the screen is then painted once.
    void tickAfter(Timer *leader);

private:
    bool runs() const { return enabled_ && handler_ && interval_ > 0; }
    int effectivePeriod() const { return std::max(interval_, shortestPeriod_); }
    bool following() const;
    void restart();
    // After the leader started or stopped: on its own or not, its count kept.
    void reconsider();

    QTimer timer_;
    std::function<void()> handler_;
    int interval_;
    bool enabled_;
    int shortestPeriod_ = classicPeriod;
    Timer *leader_ = nullptr;
    Timer *follower_ = nullptr;
};
