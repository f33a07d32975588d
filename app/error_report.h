#pragma once

#include <QString>
#include <functional>

// Message boxes and the default error report. Every handler runs through
// runHandler() or runTimerHandler(), so no error crosses Qt's event loop.
namespace ErrorReport {

enum class BoxKind { Error, Message };

// Shows one modal box. Tests install their own so nothing ever blocks.
using BoxHook = std::function<void(BoxKind kind, const QString &caption, const QString &text)>;
void setBoxHook(BoxHook hook);

void setApplicationTitle(const QString &title);
QString applicationTitle();

// Runs an event handler; its error is reported at once.
void runHandler(const std::function<void()> &handler);

// Runs a timer handler; its error is reported just after it returns, because
// Qt does not fire a timer again while its slot is still running.
void runTimerHandler(const std::function<void()> &handler);

// The modal message box of the game: "OK", the application title as caption.
void showMessage(const QString &text);

// The text the report shows for an error message.
QString reportText(const QString &message);

// Reports waiting to be shown (for tests).
int pendingReports();

} // namespace ErrorReport
