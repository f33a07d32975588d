#include "app/error_report.h"

#include "app/controls.h"
#include "app/text.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <exception>

namespace ErrorReport {

namespace {

QString title;
BoxHook hook;
std::deque<QString> queue;
bool showing = false;
bool drainScheduled = false;

// Qt centres a box by the frame it guesses a window manager will draw,
// guessing one where none is drawn; this box centres itself, once laid out
// and before it is mapped.
class CentredBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

void showBox(BoxKind kind, const QString &text)
{
    if (hook) {
        hook(kind, title, text);
        return;
    }
    CentredBox box(kind == BoxKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text,
                   QMessageBox::Ok);
    box.exec();
}

// Shows the waiting reports one box at a time. Reports raised while a box is
// open (timers keep ticking under it) join the queue behind it.
void drain()
{
    drainScheduled = false;
    if (showing)
        return;
    showing = true;
    while (!queue.empty()) {
        const QString text = queue.front();
        showBox(BoxKind::Error, text);
        queue.pop_front();
    }
    showing = false;
}

// A message already waiting is not queued twice: a handler that fails on every
// tick then adds one box, not one per tick.
void enqueue(const QString &text)
{
    if (std::find(queue.begin(), queue.end(), text) == queue.end())
        queue.push_back(text);
}

QString messageOf(const std::exception &e)
{
    return toUnicode(e.what());
}

template <typename Report>
void guarded(const std::function<void()> &handler, Report report)
{
    try {
        handler();
    } catch (const std::exception &e) {
        report(reportText(messageOf(e)));
    } catch (...) {
        report(reportText(QStringLiteral("Unknown error")));
    }
}

} // namespace

void setBoxHook(BoxHook h)
{
    hook = std::move(h);
}

void setApplicationTitle(const QString &t)
{
    title = t;
}

QString applicationTitle()
{
    return title;
}

QString reportText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void runHandler(const std::function<void()> &handler)
{
    guarded(handler, [](const QString &text) {
        enqueue(text);
        drain();
    });
}

void runTimerHandler(const std::function<void()> &handler)
{
    guarded(handler, [](const QString &text) {
        enqueue(text);
        if (!showing && !drainScheduled) {
            drainScheduled = true;
            QTimer::singleShot(0, qApp, &drain);
        }
    });
}

void showMessage(const QString &text)
{
    showBox(BoxKind::Message, text);
}

int pendingReports()
{
    return static_cast<int>(queue.size());
}

} // namespace ErrorReport
