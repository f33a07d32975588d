#include "app/controls.h"

#include "app/text.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>

void Edit::setKanaTarget(const std::string &cp932)
{
    const bool on = !cp932.empty();
    if (on)
        converter_.reset(text(), cp932);
    if (on == converting_)
        return;
    // Set first: resetting the input method, or switching it off, has it
    // commit what it composed at once, and the box must take none of it.
    converting_ = on;
    if (on && composing_) {
        // What an input method was composing goes nowhere.
        if (hasFocus())
            QGuiApplication::inputMethod()->reset();
        QInputMethodEvent cleared;
        QLineEdit::inputMethodEvent(&cleared);
        composing_ = false;
    }
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    if (hasFocus())
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
}

bool Edit::event(QEvent *event)
{
    // A key, a click or the focus starts the caret's blinking anew: a tick
    // held from before would blink it out of turn.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        heldBlink_ = 0;
        break;
    default:
        break;
    }
    const bool done = QLineEdit::event(event);
    // setReadOnly() turns the input method on again.
    if (event->type() == QEvent::ReadOnlyChange && converting_)
        setAttribute(Qt::WA_InputMethodEnabled, false);
    return done;
}

// The key-down handler runs first, as for every key; RETURN is judged with a
// lone pending n already ん. Keys that change no text while converting
// (arrows, Home, End, Delete, undo, paste) do nothing.
void Edit::typeKana(QKeyEvent *event)
{
    const uint16_t key = virtualKeyOf(event);
    if (key == VK_RETURN) {
        converter_.finish();
        showConverted();
    }
    keyDown(key, event->modifiers());
    event->accept();
    if (key == VK_RETURN)
        return;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    bool shift = false;
    if (event->key() == Qt::Key_Backspace) {
        converter_.backspace();
    } else if (const kanaKeys::Key *key = kanaKeyOf(event, shift)) {
        converter_.typeKana(kanaKeys::typedBy(*key, shift));
    } else {
        for (const char32_t c : event->text().toUcs4()) {
            if (c < 0x20 || (c >= 0x7F && c < 0xA0))
                continue;
            // A character the game's code page has not is typed as nothing.
            const QString one = QString::fromUcs4(&c, 1);
            const std::string bytes = toCp932(one);
            if (!bytes.empty() && toUnicode(bytes) == one)
                converter_.type(bytes);
        }
    }
    showConverted();
}

// On the kana layout a key is known by its place, not by what the system's
// layout types there: on xcb Qt gives X's number for the key as its native
// scan code; an event with none is placed by the US layout's character.
const kanaKeys::Key *Edit::kanaKeyOf(const QKeyEvent *event, bool &shift) const
{
    if (!converting_ || converter_.style() != romaji::Style::kana)
        return nullptr;
    const QString text = event->text();
    const char typed = text.size() == 1 && text[0].unicode() < 0x80 ? static_cast<char>(text[0].unicode()) : 0;
    shift = event->modifiers() & Qt::ShiftModifier;
    return kanaKeys::keyAt(static_cast<int>(event->nativeScanCode()), typed, shift);
}

void Edit::showConverted()
{
    const QString text = toUnicode(converter_.text());
    if (text != QLineEdit::text())
        QLineEdit::setText(text);
}

// No selection, no cursor moved, no middle-button paste while converting.
void Edit::mousePressEvent(QMouseEvent *event)
{
    if (!converting_)
        QLineEdit::mousePressEvent(event);
}

void Edit::mouseMoveEvent(QMouseEvent *event)
{
    if (!converting_)
        QLineEdit::mouseMoveEvent(event);
}

void Edit::mouseReleaseEvent(QMouseEvent *event)
{
    if (!converting_)
        QLineEdit::mouseReleaseEvent(event);
}

void Edit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!converting_)
        QLineEdit::mouseDoubleClickEvent(event);
}

void Edit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!converting_)
        QLineEdit::contextMenuEvent(event);
}

void Edit::dragEnterEvent(QDragEnterEvent *event)
{
    if (converting_)
        event->ignore();
    else
        QLineEdit::dragEnterEvent(event);
}

void Edit::dropEvent(QDropEvent *event)
{
    if (converting_)
        event->ignore();
    else
        QLineEdit::dropEvent(event);
}
