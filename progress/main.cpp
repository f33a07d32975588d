// uchikomi-progress: how the games went, from the history the game keeps.

#include "game/history.h"
#include "progress/charts.h"
#include "progress/history_file.h"
#include "progress/options.h"
#include "progress/summary.h"
#include "progress/window.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <ctime>

namespace {

constexpr size_t tableGames = 20;
const QSize chartSize(1000, 800);

void say(FILE *to, const std::string &text)
{
    std::fputs(text.c_str(), to);
}

} // namespace

int main(int argc, char *argv[])
{
    // Before Qt starts: all but the window need no display.
    const ProgressCommandLine commandLine = parseProgressCommandLine(argc, argv);
    say(stdout, commandLine.out);
    say(stderr, commandLine.err);
    if (!commandLine.run)
        return commandLine.status;
    const ProgressOptions &options = commandLine.options;

    const std::string path = installedHistoryPath();
    if (path.empty()) {
        say(stderr, "uchikomi-progress: there is no home folder to find the history in\n");
        return 1;
    }
    const HistoryFile file = readHistoryFile(path);
    if (file.state == HistoryFile::failed) {
        say(stderr, "uchikomi-progress: cannot read " + path + ": " + file.problem + "\n");
        return 1;
    }
    History history = readHistory(file.bytes);
    if (history.skipped > 0)
        say(stderr, "uchikomi-progress: " + std::to_string(history.skipped) + " line"
                        + (history.skipped == 1 ? "" : "s") + " of " + path + " could not be read and "
                        + (history.skipped == 1 ? "is" : "are") + " left out\n");
    const std::string today = isoLocalTime(std::time(nullptr)).substr(0, 10);
    const std::string pace = options.pace.empty() ? lastPace(history.games) : options.pace;
    const std::string noGames = history.games.empty()
        ? "No games yet: " + path + (file.state == HistoryFile::missing ? " is not there yet" : " holds none")
            + ".\nEach game of Uchikomi that you play to its end, or close while you play, is kept there.\n"
        : "No games at the " + pace + " pace in " + path + ".\n";

    if (options.table) {
        const std::vector<PlayedGame> ofPace = options.pace.empty() ? std::vector<PlayedGame>() : gamesAt(history.games, pace);
        const std::vector<PlayedGame> &games = options.pace.empty() ? history.games : ofPace;
        if (games.empty()) {
            say(stdout, noGames);
        } else {
            say(stdout, historyTable(games, options.all ? 0 : tableGames));
            if (!options.all && games.size() > tableGames)
                say(stdout, "(the last " + std::to_string(tableGames) + " of " + std::to_string(games.size())
                                + " games; --all lists every one)\n");
        }
    }
    if (!options.save.empty()) {
        const std::vector<PlayedGame> games = gamesAt(history.games, pace);
        if (games.empty()) {
            if (!options.table)
                say(stdout, noGames);
            say(stdout, "Nothing written to " + options.save + ".\n");
            return 0;
        }
        // Drawn with no window: no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        char *qtArgv[] = {argv[0], nullptr};
        QApplication app(qtArgc, qtArgv);
        const QString problem = saveCharts(games, pace, today, QFile::decodeName(options.save.c_str()),
                                           imageFormatOf(options.save), chartSize);
        if (!problem.isEmpty()) {
            say(stderr, "uchikomi-progress: cannot write " + options.save + ": " + problem.toStdString() + "\n");
            return 1;
        }
    }
    if (options.table || !options.save.empty())
        return 0;

    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("Uchikomi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.uchikomi.Uchikomi"));
    if (history.games.empty())
        say(stdout, noGames);
    ProgressWindow window(std::move(history), QFile::decodeName(path.c_str()), pace, today);
    window.show();
    return app.exec();
}
