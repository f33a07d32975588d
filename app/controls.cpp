#include "app/controls.h"

#include "app/error_report.h"
#include "app/text.h"
#include "game/game_error.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <limits>

void setControlVisible(QWidget *control, bool visible)
{
    if (visible) {
        control->show();
        return;
    }
    // The window's focus widget, whether the window is active or not: an
    // inactive window still sends its keys there.
    QWidget *window = control->window();
    const QWidget *focused = window->focusWidget();
    const bool heldFocus = focused && (focused == control || control->isAncestorOf(focused));
    control->hide();
    // The window itself takes the focus: keys then reach no control, and a
    // window activated again has its focus widget back instead of handing
    // the focus to the first control that takes Tab.
    if (heldFocus)
        window->setFocus(Qt::OtherFocusReason);
}

void focusControl(QWidget *control)
{
    if (!control->isVisibleTo(control->window()))
        throw GameError(toCp932(QStringLiteral("非表示のコントロールにはフォーカスを設定できません")));
    control->setFocus(Qt::OtherFocusReason);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize outer = window->frameGeometry().size();
    window->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                 area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

static QString labelText(const std::string &cp932)
{
    QString text = toUnicode(cp932);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

Label::Label(QWidget *parent, Sizing sizing) : QLabel(parent), sizing_(sizing)
{
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::NoFocus);
}

void Label::setCaption(const std::string &cp932)
{
    if (cp932 == caption_)
        return;
    caption_ = cp932;
    setText(labelText(cp932));
    fitToCaption();
}

void Label::anchorRight(int right, int top)
{
    rightEdge_ = right;
    move(right - width(), top);
}

void Label::fitToCaption()
{
    if (sizing_ == Sizing::Fixed)
        return;
    adjustSize();
    if (sizing_ == Sizing::GrowLeft)
        move(rightEdge_ - width(), y());
}

void Label::setFontColor(TColor c)
{
    if (c == fontColor_)
        return;
    fontColor_ = c;
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(0xff000000u | c));
    setPalette(p);
}

uint16_t virtualKeyOf(const QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return VK_RETURN;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)
        || key == Qt::Key_Space)
        return static_cast<uint16_t>(key);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

Edit::Edit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
}

std::string Edit::text() const
{
    return toCp932(QLineEdit::text());
}

void Edit::setText(const std::string &cp932)
{
    const QString text = toUnicode(cp932);
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
    // Emptied by a banner, or set anew: the keys pending are gone.
    if (converting_ && cp932 != converter_.text())
        converter_.reset(cp932, converter_.target());
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    return inputMethodQuery(query, QVariant());
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query, QVariant argument) const
{
    // What an input method asks before it takes the keys: a line edit says
    // yes whatever its Qt::WA_InputMethodEnabled.
    if (query == Qt::ImEnabled && converting_)
        return false;
    QVariant value = QLineEdit::inputMethodQuery(query, argument);
    if (query == Qt::ImCursorRectangle && candidatesBelow_ > y()) {
        QRect cursor = value.toRect();
        cursor.setBottom(std::max(cursor.bottom(), candidatesBelow_ - y() - 1));
        value = cursor;
    }
    return value;
}

// A hidden or disabled edit box takes no key, wherever Qt sends it.
bool Edit::takesKeys() const
{
    return isVisible() && isEnabled();
}

void Edit::keyPressEvent(QKeyEvent *event)
{
    if (!takesKeys()) {
        event->ignore();
        return;
    }
    // The window takes Tab and Shift+Tab to move the focus, as Qt does
    // unless Ctrl or Alt is held.
    const bool tab = (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (!tab && converting_) {
        typeKana(event);
        return;
    }
    if (!tab) {
        uint16_t key = virtualKeyOf(event);
        // A RETURN that confirms an input method's conversion is no answer.
        if (composing_ && key == VK_RETURN)
            key = VK_PROCESSKEY;
        keyDown(key, event->modifiers());
    }
    QLineEdit::keyPressEvent(event);
}

// Keys an input method takes arrive here instead of as key presses; they
// are key-downs all the same, of a key the input method processed.
void Edit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!takesKeys()) {
        event->ignore();
        return;
    }
    // Nothing an input method sends reaches the box while it converts, such
    // as a composition committed as the method is switched off.
    if (converting_) {
        if (composing_) {
            QInputMethodEvent cleared;
            QLineEdit::inputMethodEvent(&cleared);
            composing_ = false;
        }
        event->accept();
        return;
    }
    // An empty event only tidies up after focus changes: no key behind it.
    if (composing_ || !event->preeditString().isEmpty() || !event->commitString().isEmpty())
        keyDown(VK_PROCESSKEY, QGuiApplication::keyboardModifiers());
    composing_ = !event->preeditString().isEmpty();
    QLineEdit::inputMethodEvent(event);
}

void Edit::keyDown(uint16_t key, Qt::KeyboardModifiers shift)
{
    if (keyDown_)
        ErrorReport::runHandler([&] { keyDown_(key, shift); });
}

Button::Button(QWidget *parent, const QString &caption) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void Button::setClickHandler(std::function<void()> handler)
{
    connect(this, &QPushButton::clicked, this, [h = std::move(handler)] { ErrorReport::runHandler(h); });
}

void Button::setNeighbours(Button *previous, Button *next)
{
    previous_ = previous;
    next_ = next;
}

void Button::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            click();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
        const bool forward = event->key() == Qt::Key_Right || event->key() == Qt::Key_Down;
        Button *target = forward ? next_ : previous_;
        // Hidden buttons are passed over.
        while (target && target != this && !target->isVisibleTo(window()))
            target = forward ? target->next_ : target->previous_;
        if (target && target != this)
            target->setFocus(Qt::OtherFocusReason);
        return;
    }
    default:
        QPushButton::keyPressEvent(event);
    }
}

Timer::Timer(QObject *parent, int interval, bool enabled)
    : QObject(parent), interval_(interval), enabled_(enabled)
{
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (handler_)
            ErrorReport::runTimerHandler(handler_);
    });
}

void Timer::setHandler(std::function<void()> handler)
{
    handler_ = std::move(handler);
    restart();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    restart();
}

void Timer::setShortestPeriod(int ms)
{
    if (ms == shortestPeriod_)
        return;
    shortestPeriod_ = ms;
    restart();
}

void Timer::restart()
{
    if (enabled_ && handler_ && interval_ > 0)
        timer_.start(std::max(interval_, shortestPeriod_));
    else
        timer_.stop();
}
