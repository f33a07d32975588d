/*
 * Swaps Qt's message handler for one that queues messages until the application object exists.
 * Release puts the former handler back and replays the queue in order; a fatal message ends the
 * process from inside the handler instead.
 */
#include "app/qt_start.h"

#include "game/command_line.h"

#include <QString>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

const char *programName = "";
QtMessageHandler qtHandler = nullptr;
std::vector<std::pair<QtMsgType, QString>> startMessages;

void holdBack(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtFatalMsg) {
        startMessages.emplace_back(type, message);
        return;
    }
    // The reason comes in an earlier warning, not in the fatal message itself, so the queue is
    // searched.
    bool noDisplay = false;
    for (const auto &held : startMessages)
        noDisplay = noDisplay || held.second.contains(QLatin1String("could not connect to display"));
    if (!noDisplay) {
        // Another reason: Qt's own words say it.
        for (const auto &held : startMessages)
            std::fprintf(stderr, "%s\n", qUtf8Printable(held.second));
        std::fprintf(stderr, "%s: %s\n", programName, qUtf8Printable(message));
        // _exit flushes no stdio buffers; returning instead would let Qt abort.
        std::fflush(stderr);
        ::_exit(1);
    }
    const char *display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    const std::string line = display && *display
        ? std::string(programName) + ": cannot open the display '" + printableArgument(display) + "'\n"
        : std::string(programName) + ": cannot open the display: DISPLAY is not set\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    ::_exit(1);
}

} // namespace

void holdQtStartMessages(const char *program)
{
    // Only the pointer is kept: the string must outlive the start.
    programName = program;
    qtHandler = qInstallMessageHandler(holdBack);
}

void releaseQtStartMessages()
{
    // Restored before the replay, so a message raised meanwhile cannot grow the vector being
    // walked.
    qInstallMessageHandler(qtHandler);
    for (const auto &[type, message] : startMessages) {
        if (qtHandler)
            qtHandler(type, QMessageLogContext(), message);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    }
    startMessages.clear();
}
