#include "app/controls.h"

#include "app/error_report.h"
#include "app/text.h"
#include "game/game_error.h"

#include <QGlyphRun>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cmath>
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

// The labels over the play-field repaint with it on every frame; shaping
// their text each time cost more than the rest of the frame. The lines are
// placed as QPainter::drawText places them for QLabel, so the pixels are
// the same.
void Label::layOut()
{
    const int flags = QStyle::visualAlignment(Qt::LeftToRight, alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect r = contentsRect();
    const QString shown = text();
    if (laid_ && laid_->text == shown && laid_->font == font() && laid_->rect == r && laid_->flags == flags)
        return;
    ++layouts_;
    laid_ = std::make_unique<Laid>();
    laid_->text = shown;
    laid_->font = font();
    laid_->rect = r;
    laid_->flags = flags;

    QString lines = shown;
    for (QChar &c : lines) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    QTextLayout &layout = laid_->layout;
    layout.setText(lines);
    layout.setFont(font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setAlignment(Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);

    const bool wrap = flags & Qt::TextWordWrap;
    const qreal lineWidth = wrap ? std::max<qreal>(0, r.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = -leading;
    qreal width = 0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        width = std::max(width, line.naturalTextWidth());
        if (height >= r.height())
            break;
    }
    layout.endLayout();

    qreal x = 0;
    if (flags & Qt::AlignRight)
        x = r.width() - width;
    else if (flags & Qt::AlignHCenter)
        x = std::round((r.width() - width) / 2);
    laid_->clip = !QRectF(r).contains(QRectF(r.x() + x, r.y(), width, height));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const qreal advance = layout.lineAt(i).horizontalAdvance();
        qreal lineX = 0;
        if (flags & Qt::AlignRight)
            lineX = r.width() - advance;
        else if (flags & Qt::AlignHCenter)
            lineX = (r.width() - advance) / 2;
        laid_->lineX.push_back(r.x() + lineX);
    }
}

void Label::drawLines(QPainter &painter) const
{
    if (laid_->clip)
        painter.setClipRect(laid_->rect, Qt::IntersectClip);
    for (int i = 0; i < laid_->layout.lineCount(); ++i)
        laid_->layout.lineAt(i).draw(&painter, QPointF(laid_->lineX[static_cast<size_t>(i)], laid_->rect.y()));
}

// Blending the glyphs costs most of a label's paint; an image of them,
// blended as a whole, gives the same pixels wherever no two glyphs share a
// pixel, and a shared pixel is blended once per glyph when drawn straight.
// Making the image costs a few paints, so it is made for a caption painted
// in a colour more than twice: the status texts are, at every frame.
const QImage *Label::inked(const QColor &colour)
{
    auto known = std::find_if(laid_->inked.begin(), laid_->inked.end(),
                              [&](const Laid::Inked &inked) { return inked.colour == colour; });
    if (known == laid_->inked.end()) {
        // Two colours take turns while a game is played.
        if (laid_->inked.size() >= 4)
            laid_->inked.erase(laid_->inked.begin());
        known = laid_->inked.insert(laid_->inked.end(), Laid::Inked{colour, 0, false, QImage()});
    }
    if (!known->made && ++known->paints > 2) {
        known->made = true;
        known->image = ink(colour);
    }
    return known->image.isNull() ? nullptr : &known->image;
}

// Each glyph is drawn on its own to find shared pixels, and the image is
// checked against drawing straight once; a null image where either fails.
QImage Label::ink(const QColor &colour) const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QImage glyph(size(), QImage::Format_ARGB32_Premultiplied);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setPen(colour);
    if (laid_->clip)
        painter.setClipRect(laid_->rect);
    for (int i = 0; i < laid_->layout.lineCount(); ++i) {
        const QPointF at(laid_->lineX[static_cast<size_t>(i)], laid_->rect.y());
        for (const QGlyphRun &run : laid_->layout.lineAt(i).glyphRuns()) {
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            // Only around each glyph: its bounds, and room for blending and slanting.
            const int room = 2 + run.rawFont().pixelSize() / 4;
            for (qsizetype g = 0; g < indexes.size(); ++g) {
                const QRect around = run.rawFont().boundingRect(indexes[g]).translated(at + positions[g])
                    .toAlignedRect().adjusted(-room, -room, room, room) & glyph.rect();
                if (around.isEmpty())
                    continue;
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.fillRect(around, Qt::transparent);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                QGlyphRun one = run;
                one.setGlyphIndexes({indexes[g]});
                one.setPositions({positions[g]});
                painter.drawGlyphRun(at, one);
                for (int y = around.top(); y <= around.bottom(); ++y) {
                    const auto *in = reinterpret_cast<const QRgb *>(glyph.constScanLine(y));
                    auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
                    for (int x = around.left(); x <= around.right(); ++x) {
                        if (in[x] == 0)
                            continue;
                        if (out[x] != 0)
                            return QImage();
                        out[x] = in[x];
                    }
                }
            }
        }
    }
    painter.end();

    // Over a picture of every shade, the image must give what drawing straight gives.
    QImage straight(size(), QImage::Format_RGB32);
    for (int y = 0; y < straight.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(straight.scanLine(y));
        for (int x = 0; x < straight.width(); ++x)
            row[x] = qRgb((x * 7 + y * 3) % 256, (x * y + 50) % 256, (y * 11 + x) % 256);
    }
    QImage blended = straight.copy();
    painter.begin(&straight);
    painter.setPen(colour);
    drawLines(painter);
    painter.end();
    painter.begin(&blended);
    painter.drawImage(0, 0, image);
    painter.end();
    return straight == blended ? image : QImage();
}

void Label::paintEvent(QPaintEvent *)
{
    if (text().isEmpty())
        return;
    layOut();
    QPainter painter(this);
    if (const QImage *image = inked(palette().color(foregroundRole()))) {
        painter.drawImage(0, 0, *image);
        return;
    }
    painter.setPen(QPen(palette().brush(foregroundRole()), painter.pen().widthF()));
    drawLines(painter);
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
}

QVariant Edit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant value = QLineEdit::inputMethodQuery(query);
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
