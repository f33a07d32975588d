// uchikomi-progress: how the games went, from the history the game keeps.

#include "app/qt_start.h"
#include "game/answers.h"
#include "game/history.h"
#include "game/weak_keys.h"
#include "progress/charts.h"
#include "progress/history_file.h"
#include "progress/options.h"
#include "progress/practice.h"
#include "progress/summary.h"
#include "progress/weak_report.h"
#include "progress/window.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The usage text in options.cpp also names this 20 and the 1000x800 below; change them together.
constexpr size_t tableGames = 20;
const QSize chartSize(1000, 800);

void say(FILE *to, const std::string &text)
{
    std::fputs(text.c_str(), to);
}

// The singular is for exactly 1: plural(1, "line", "lines") gives "1 line", and 0 gives "0 lines".
std::string plural(size_t n, const char *one, const char *many)
{
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}

// The one line that says why a file read as the history is not used.
std::string unread(const std::string &path, const HistoryFile &file)
{
    if (file.state == HistoryFile::tooLarge)
        return "uchikomi-progress: " + path + " is too large to read (" + std::to_string(file.size)
            + " bytes; at most " + std::to_string(maxHistoryBytes) + ")\n";
    return "uchikomi-progress: cannot read " + path + ": " + file.problem + "\n";
}

// A missing file is not counted here: a player who has not played yet has no file, and that is
// told as no games, not as an error.
bool unreadable(const HistoryFile &file)
{
    return file.state == HistoryFile::failed || file.state == HistoryFile::tooLarge;
}

// Every answer the game kept; none when there is no file yet. A file that
// cannot be read is told, and gives no list at all.
std::optional<std::vector<Answer>> readAnswerFile(const std::string &path)
{
    const HistoryFile file = readHistoryFile(path);
    if (unreadable(file)) {
        say(stderr, unread(path, file));
        return std::nullopt;
    }
    Answers answers = readAnswers(file.bytes);
    if (answers.skipped > 0)
        say(stderr, "uchikomi-progress: " + plural(static_cast<size_t>(answers.skipped), "line", "lines") + " of "
                        + path + " could not be read and " + (answers.skipped == 1 ? "is" : "are") + " left out\n");
    // answers.answers is a member, which a return does not move by itself; without the move the
    // whole list would be copied.
    return std::move(answers.answers);
}

// --keys, --missed and --practice: what the answers of the chosen games say.
int practise(const ProgressOptions &options, const History &history, const Places &places)
{
    const std::string path = answersPath(places.player);
    // Here the answers are all there is to tell: none read is a failure.
    const std::optional<std::vector<Answer>> all = readAnswerFile(path);
    if (!all)
        return 1;
    // The word list is chosen before the games are counted, so --words NAME --games 5 means the
    // last 5 games of that list, not those of the list among the last 5 played.
    const std::vector<Answer> answers = lastGames(answersOfList(*all, history.games, options.words), options.games);
    // This comes before the test for no answers: --from may still give words to practise, so
    // writePractice decides whether there is enough and reports a failure, where --keys and
    // --missed end with status 0.
    if (options.practice) {
        PracticeRequest request{answers, history.games, places, options.from,
                                options.practiceFile.empty() ? practicePath(places) : options.practiceFile};
        const PracticeReport report = writePractice(request);
        say(stderr, report.err);
        say(stdout, report.out);
        // The hint names the list "practice", which fits only the default file; with a FILE of the
        // player's own it would point to the wrong list.
        if (report.status == 0 && options.practiceFile.empty())
            say(stdout, "Play it with: uchikomi --words practice\n");
        return report.status;
    }
    if (answers.empty()) {
        say(stdout, "No answers yet: " + path
                        + " keeps every word of the games you play to their end, or close while you play.\n");
        return 0;
    }
    if (options.keys) {
        say(stdout, keysTable(keyStats(answers), "key"));
        // The second table is left out when there are no kana figures, rather than printed with a
        // header alone.
        const std::vector<KeyStat> kana = kanaStats(answers);
        if (!kana.empty())
            say(stdout, "\n" + keysTable(kana, "kana"));
    } else {
        const std::vector<MissedWord> missed = missedWords(answers);
        say(stdout, missed.empty() ? std::string("No word missed in these games.\n") : missedTable(missed));
    }
    return 0;
}

// Goes from the command line to the places, the history and then what was asked for. The text
// modes return before a QApplication exists, --save makes one with no display and returns, and the
// window comes last. Returns the exit status.
int progress(int argc, char *argv[])
{
    // Before Qt starts: all but the window need no display.
    const ProgressCommandLine commandLine = parseProgressCommandLine(argc, argv);
    say(stdout, commandLine.out);
    say(stderr, commandLine.err);
    if (!commandLine.run)
        return commandLine.status;
    const ProgressOptions &options = commandLine.options;

    const Places places = installedPlaces();
    const std::string path = historyPath(places.player);
    if (path.empty()) {
        say(stderr, "uchikomi-progress: there is no home folder to find the history in\n");
        return 1;
    }
    const HistoryFile file = readHistoryFile(path);
    // A missing history passes this test with empty bytes, and is explained by noGames further
    // down.
    if (unreadable(file)) {
        say(stderr, unread(path, file));
        return 1;
    }
    History history = readHistory(file.bytes);
    if (history.skipped > 0)
        say(stderr, "uchikomi-progress: " + std::to_string(history.skipped) + " line"
                        + (history.skipped == 1 ? "" : "s") + " of " + path + " could not be read and "
                        + (history.skipped == 1 ? "is" : "are") + " left out\n");
    // These modes read the answers and take no account of the pace, so they leave before a pace is
    // chosen. They get the whole history, because practise does its own choosing by list.
    if (options.keys || options.missed || options.practice)
        return practise(options, history, places);

    const std::string today = isoLocalTime(std::time(nullptr)).substr(0, 10);
    // The chart and the table show one list where --words names it.
    const std::vector<PlayedGame> listed = gamesOfList(history.games, options.words);
    // The last pace is taken from the listed games, so with --words it is the pace last played
    // with that list. It is empty when no game is listed.
    const std::string pace = options.pace.empty() ? lastPace(listed) : options.pace;
    // Three cases from widest to narrowest: no games whatever, none of the list, none at the pace.
    // Built here because the table, --save and the window each may print it.
    const std::string noGames = history.games.empty()
        ? "No games yet: " + path + (file.state == HistoryFile::missing ? " is not there yet" : " holds none")
            + ".\nEach game of Uchikomi that you play to its end, or close while you play, is kept there.\n"
        : listed.empty() ? "No games of the list " + options.words + " in " + path + ".\n"
                         : "No games at the " + pace + " pace in " + path + ".\n";

    if (options.table) {
        // Without --pace the table shows every pace, unlike the charts, which fall back on the
        // last one. Both choices below are const vectors that already exist, so games refers to
        // one of them and listed is not copied.
        const std::vector<PlayedGame> ofPace = options.pace.empty() ? std::vector<PlayedGame>() : gamesAt(listed, pace);
        const std::vector<PlayedGame> &games = options.pace.empty() ? listed : ofPace;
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
        const std::vector<PlayedGame> games = gamesAt(listed, pace);
        // With --table the reason has been printed already when a pace was named or no game is
        // listed, so it is not said twice. Having nothing to draw is not a failure: the status is
        // 0 and no file is made.
        if (games.empty()) {
            if (!options.table)
                say(stdout, noGames);
            say(stdout, "Nothing written to " + options.save + ".\n");
            return 0;
        }
        // Drawn with no window: no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps referring to this count and array, so both must outlive it. Only the
        // program's name is passed, which keeps Qt from reading this program's own options.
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
    // --table and --save may be given together, so the return waits until both are done. It also
    // keeps the --save run from reaching the second QApplication below.
    if (options.table || !options.save.empty())
        return 0;

    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    // The hold has to be in place before the QApplication is made, since it concerns messages of
    // the start, and it is released right after.
    holdQtStartMessages("uchikomi-progress");
    QApplication app(qtArgc, qtArgv);
    releaseQtStartMessages();
    QCoreApplication::setApplicationName(QStringLiteral("Uchikomi"));
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.uchikomi.Uchikomi"));
    if (history.games.empty())
        say(stdout, noGames);
    // The charts are shown all the same.
    std::vector<Answer> answers = readAnswerFile(answersPath(places.player)).value_or(std::vector<Answer>());
    // history and answers are given up to the window here, so anything that needs history.games,
    // such as the test for noGames above, has to come before. If the answers could not be read,
    // readAnswerFile has told why and the window opens with none.
    ProgressWindow window(std::move(history), std::move(answers), QFile::decodeName(path.c_str()), pace,
                          options.words, today);
    window.show();
    return app.exec();
}

} // namespace

// A history too large for the memory there is ends in one line, not an abort.
int main(int argc, char *argv[])
{
    try {
        return progress(argc, argv);
    } catch (const std::bad_alloc &) {
        // By now the unwinding has freed what progress held, which leaves room to build this
        // message.
        say(stderr, "uchikomi-progress: out of memory: the history or its answers are too large for this computer\n");
        return 1;
    }
}
