#include "app/controls.h"

#include "app/error_report.h"
#include "app/text.h"
#include "game/game_error.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

// The form takes the box for opaque and paints nothing under it: every
// pixel is filled here, whatever the style leaves of a frameless panel.
void Edit::paintEvent(QPaintEvent *event)
{
    QPainter(this).fillRect(rect(), palette().brush(QPalette::Base));
    QLineEdit::paintEvent(event);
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
    // Qt's line edit blinks its caret on a timer of its text control, a child
    // object of the box.
    for (QObject *child : children())
        if (qstrcmp(child->metaObject()->className(), "QWidgetLineControl") == 0)
            lineControl_ = child;
    if (lineControl_)
        lineControl_->installEventFilter(this);
}

bool Edit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineControl_ && event->type() == QEvent::Timer && holdingBlinks()) {
        heldBlink_ = static_cast<QTimerEvent *>(event)->timerId();
        return true;
    }
    return QLineEdit::eventFilter(watched, event);
}

// Qt's box shows its caret and starts its blinking anew on a key's release,
// as it did on the key's press: the same pixels, in a paint of their own.
// While frames run the blinking counts from the press.
void Edit::keyReleaseEvent(QKeyEvent *event)
{
    if (holdingBlinks())
        QWidget::keyReleaseEvent(event);
    else
        QLineEdit::keyReleaseEvent(event);
}

void Edit::releaseBlink()
{
    if (heldBlink_ == 0 || !lineControl_)
        return;
    QTimerEvent tick(std::exchange(heldBlink_, 0));
    const auto holding = std::exchange(holdBlinks_, nullptr);
    QCoreApplication::sendEvent(lineControl_, &tick);
    holdBlinks_ = holding;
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
    if (!tab)
        noteTyped(event);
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

void Edit::noteTyped(const QKeyEvent *event)
{
    if (!keyTyped_ || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return;
    std::vector<QByteArray> keys;
    bool shift = false;
    const kanaKeys::Key *kanaKey = kanaKeyOf(event, shift);
    if (event->key() == Qt::Key_Backspace)
        keys.emplace_back("BS");
    else if (kanaKey)
        // On the kana layout a key is known by the kana it types.
        keys.push_back(QByteArray::fromStdString(kanaKeys::toUtf8(kanaKeys::typedBy(*kanaKey, shift))));
    const QString text = kanaKey ? QString() : event->text();
    for (const char32_t c : text.toUcs4()) {
        if (c == ' ')
            keys.emplace_back("SP");
        else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            keys.push_back(QString::fromUcs4(&c, 1).toUtf8());
    }
    if (!keys.empty())
        ErrorReport::runHandler([&] {
            for (const QByteArray &key : keys)
                keyTyped_(std::string_view(key.constData(), static_cast<size_t>(key.size())));
        });
}

void Edit::keyDown(uint16_t key, Qt::KeyboardModifiers shift)
{
    if (!keyDown_)
        return;
    inKeyDown_ = true;
    ErrorReport::runHandler([&] { keyDown_(key, shift); });
    inKeyDown_ = false;
}

namespace {

constexpr char unseenProperty[] = "uchikomiUnseen";

// An unseen button is invisible and off the screen to assistive tools, which
// then pass over it.
class UnseenButtonAccessible : public QAccessibleWidget {
public:
    explicit UnseenButtonAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Button) {}
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.offscreen = true;
        state.focusable = false;
        return state;
    }
};

QAccessibleInterface *unseenButtons(const QString &, QObject *object)
{
    if (auto *widget = qobject_cast<QWidget *>(object); widget && widget->property(unseenProperty).toBool())
        return new UnseenButtonAccessible(widget);
    return nullptr;
}

} // namespace

void Button::setUnseen()
{
    static const bool installed = [] {
        QAccessible::installFactory(unseenButtons);
        return true;
    }();
    (void)installed;
    setProperty(unseenProperty, true);
    // An interface made for the button before this is dropped; the next one
    // asked for is made by the factory above.
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(this))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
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
        if (follower_ && follower_->following())
            ErrorReport::runTimerHandler(follower_->handler_);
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

void Timer::tickAfter(Timer *leader)
{
    leader_ = leader;
    leader->follower_ = this;
    reconsider();
}

bool Timer::following() const
{
    return leader_ && leader_->timer_.isActive() && runs() && effectivePeriod() == leader_->timer_.interval();
}

void Timer::restart()
{
    if (runs() && !following())
        timer_.start(effectivePeriod());
    else
        timer_.stop();
    if (follower_)
        follower_->reconsider();
}

void Timer::reconsider()
{
    if (following())
        timer_.stop();
    else if (runs() && !timer_.isActive())
        timer_.start(effectivePeriod());
}

// Compiled here, where Qt's headers are already parsed, rather than on its own.
#include "moc_controls.cpp"
