// uchikomi-progress: its command line, the figures it makes of the games,
// its table, and the built program answering with no display at all: the
// table, a chart saved as PNG or SVG whose plot area holds the data, an
// empty or missing history told in friendly words, lines it cannot read
// counted once; the weak keys, the missed words and the practice list
// made from the answers; a chart saved only over a plain file, a history
// read only up to a bound, and no display told in one line.

#include "game/answers.h"
#include "progress/history_file.h"
#include "progress/options.h"
#include "progress/summary.h"
#include "progress/weak_report.h"
#include "word_list_check.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The command line is parsed in the test's own process, as main would pass it: the program's name
// stands as argument 0, so a test gives only what follows it.
ProgressCommandLine parse(const QStringList &args)
{
    std::vector<QByteArray> bytes{"uchikomi-progress"};
    for (const QString &arg : args)
        bytes.push_back(arg.toUtf8());
    // Pointers are taken in a second loop, once bytes has stopped growing. They point into bytes
    // and are good only until this function returns. No null pointer closes argv, so the count
    // passed along is the parser's only bound.
    std::vector<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    return parseProgressCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Each game made here ends at the same moment of 2026-12-16. Tests that need another day, or games
// told apart by their time, set ended themselves.
PlayedGame game(const char *pace, int right, int missed, int letters, int answerMs, int score = 1000)
{
    PlayedGame g;
    g.ended = "2026-12-16T12:34:56+09:00";
    g.pace = pace;
    g.words = "name.dat";
    g.outcome = GameEnd::gameover;
    g.level = 2;
    g.score = score;
    g.right = right;
    g.missed = missed;
    g.letters = letters;
    // answerMs is the mean of the right answers, so a game with none has no such time: the
    // argument is dropped and the marker noAnswerTime stands in its place.
    g.answerMs = right > 0 ? answerMs : noAnswerTime;
    // One key a letter unless a test says otherwise, so speed in keys and speed in letters come
    // out the same until keys is set apart.
    g.keys = letters;
    return g;
}

using Values = std::vector<std::optional<double>>;

// Turns the values into one text, with a dash for each one that is absent, so a whole series is
// compared at once and a failure prints it: 1, none, 2.5 becomes "1 - 2.5".
QString shown(const Values &values)
{
    QStringList out;
    for (const auto &v : values)
        out << (v ? QString::number(*v) : QStringLiteral("-"));
    return out.join(' ');
}

// The built program, copied with a history of its own beside it, run with
// nothing in its environment but a runtime folder: no display, no
// platform, no home.
class Installed {
public:
    // Each object is a fresh installation in a temporary folder, removed with the object, so no
    // test sees another's history. The dat folder is made empty: a history is there only after
    // write(). A program that cannot be copied ends the whole test run, since nothing after it
    // could mean anything.
    Installed()
    {
        QDir(dir_.path()).mkdir("dat");
        QDir(dir_.path()).mkdir("runtime");
        // The runtime folder has to belong to its owner alone. Qt warns on stderr about one with
        // wider permissions, and many tests compare the program's stderr to the letter.
        QFile::setPermissions(file("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        program_ = dir_.filePath("uchikomi-progress");
        if (!QFile::copy(QStringLiteral(UCHIKOMI_PROGRESS), program_))
            qFatal("cannot copy the program");
    }

    QString file(const QString &name) const { return dir_.filePath(name); }
    QString history() const { return file("dat/history.csv"); }

    // Replaces the whole history, so a second call leaves nothing of the first. The file is closed
    // when the function returns, which brings the buffered bytes to the disk before a program is
    // run on them. A short write counts as a failure.
    void write(const QByteArray &bytes) const
    {
        QFile f(history());
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write the history");
    }

    struct Run {
        // The program's own exit code, or a negative value no exit code can have: -1 when it had
        // not finished in time, -2 when it ended by a crash or a signal.
        int status;
        QString out;
        QString err;
    };

    // more: variables beside the runtime folder; child: run in the program's
    // process before it starts.
    Run run(const QStringList &args, const QProcessEnvironment &more = {},
            const std::function<void()> &child = {}) const
    {
        QProcess p;
        // The environment is built up from more, not from that of the test run. A DISPLAY, a
        // QT_QPA_PLATFORM or a HOME of the person running the tests therefore never reaches the
        // program.
        QProcessEnvironment env = more;
        // A sanitizer build of the program reports leaks of the system's libraries as they are.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        env.insert("XDG_RUNTIME_DIR", file("runtime"));
        p.setProcessEnvironment(env);
        // The modifier runs in the forked child before the program takes its place, so what it
        // changes, such as a resource limit, touches the child and not the test. Only calls that
        // are allowed between fork and exec belong in it.
        if (child)
            p.setChildProcessModifier(child);
        p.start(program_, args);
        // A program that hangs, say on a pipe or a display, becomes a failed comparison after a
        // minute instead of a test run that never ends. The second wait collects the killed
        // process before p is destroyed.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {-1, QString(), QStringLiteral("still running after 60 s")};
        }
        // exitCode() means something only after a normal exit, so a crash is given its own value
        // and cannot pass for status 0 or 1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

private:
    QTemporaryDir dir_;
    QString program_;
};

// Makes a history as the game would: the header, then one line a game. historyLine() has to bring
// its own line end, as none is added here. The bytes in more follow unchanged, which is how a test
// adds lines that cannot be read.
QByteArray historyOf(const std::vector<PlayedGame> &games, const QByteArray &more = QByteArray())
{
    QByteArray bytes = QByteArray(historyHeader) + "\n";
    for (const PlayedGame &g : games)
        bytes += QByteArray::fromStdString(historyLine(g));
    return bytes + more;
}

// Pixels of exactly this colour.
int countOf(const QImage &image, const QRect &area, QRgb colour)
{
    // bottom() and right() of a QRect are its last row and column, hence the <= in both loops. A
    // null area has them one before its start, so nothing is visited and the count is 0. The mask
    // leaves the alpha byte out of the comparison.
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return n;
}

// The bounding box of the plot areas' background, which nothing else has,
// within the rows given.
QRect plotArea(const QImage &image, int top, int bottom)
{
    // Rows run from top up to, but not including, bottom, so 0 to 450 and 450 to 800 share none.
    // Each matching pixel widens the box; lines drawn over the background leave gaps in it but do
    // not shrink the box. With no match the result is a null rectangle of width 0, which fails the
    // callers' size checks.
    const QRgb background = qRgb(247, 247, 240) & 0xffffff;
    QRect box;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == background)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Lets a PlayedGame be a column of a data table and be fetched from it again. The macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PlayedGame)

class ProgressTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in this order. One whose name ends in _data is not a test: it
    // fills the rows for the slot of the same name without the ending, which then runs once for
    // each row. The two names must be changed together.
    void optionsChooseWhatIsShown_data();
    void optionsChooseWhatIsShown();
    void wrongOptionsAreRefusedWithTheUsage_data();
    void wrongOptionsAreRefusedWithTheUsage();
    void speedAndAccuracyAreLeftOutWhereNothingWasAnswered_data();
    void speedAndAccuracyAreLeftOutWhereNothingWasAnswered();
    void theAverageIsOfTheLastGamesThatHaveAValue();
    void longHistoriesAreDrawnAsMeansOfRunsOfGames();
    void theBestGameAndTodays();
    void theTableLinesUpItsColumnsAndKeepsTheLastGames();
    void theProgramAnswersWithoutADisplay_data();
    void theProgramAnswersWithoutADisplay();
    void theTableOfTheProgramListsTheGamesAndCountsWhatItCannotRead();
    void aMissingOrEmptyHistoryIsToldInFriendlyWords_data();
    void aMissingOrEmptyHistoryIsToldInFriendlyWords();
    void aPipeInPlaceOfTheHistoryIsNotWaitedOn();
    void aSavedPngHoldsTheDataInItsPlotArea();
    void aSavedSvgIsAPictureOfTheSameLines();
    void aChartThatCannotBeWrittenLeavesNothing();
    void theAnswersOptionsChooseWhatIsPrinted_data();
    void theAnswersOptionsChooseWhatIsPrinted();
    void speedIsInKeysAMinuteAndASecond();
    void aListOfTheTableIsChosenByItsName();
    void theKeysAndTheMissedWordsComeFromTheAnswersOfTheChosenGames();
    void aPracticeListPlaysTheMissedWordsFirst();
    void aPracticeListIsWrittenOnlyWhereItCanBe_data();
    void aPracticeListIsWrittenOnlyWhereItCanBe();
    void aChartIsSavedOnlyOverAPlainFile_data();
    void aChartIsSavedOnlyOverAPlainFile();
    void aSavedSvgNamesAGenericFontAndKeepsEachLineWhole();
    void withNoDisplayTheWindowIsToldInOneLine_data();
    void withNoDisplayTheWindowIsToldInOneLine();
    void aFileIsReadUpToItsBound_data();
    void aFileIsReadUpToItsBound();
    void aFileThatCannotBeOpenedOrReadIsNoMissingOne();
    void aHistoryOrAnswersTooLargeAreRefusedUnread_data();
    void aHistoryOrAnswersTooLargeAreRefusedUnread();
    void runningOutOfMemoryIsToldInOneLine();
};

void ProgressTest::optionsChooseWhatIsShown_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("table");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("pace");
    // The window has no option of its own: it is what remains when nothing else is asked for, so
    // every field is expected at its default.
    QTest::newRow("the window") << QStringList() << false << false << "" << "";
    QTest::newRow("the table") << QStringList{"--table"} << true << false << "" << "";
    QTest::newRow("all of it") << QStringList{"--table", "--all"} << true << true << "" << "";
    QTest::newRow("a PNG") << QStringList{"--save", "chart.png"} << false << false << "chart.png" << "";
    // The ending is matched without regard to case, but the name itself is kept as it was typed.
    QTest::newRow("an SVG, with =, in capitals") << QStringList{"--save=a/b.SVG"} << false << false << "a/b.SVG" << "";
    QTest::newRow("a pace") << QStringList{"--pace", "hard"} << false << false << "" << "hard";
    // --table and --save may be given together, and the order of the options does not matter. The
    // other outputs shut each other out, as the refusals below show.
    QTest::newRow("table and chart of a pace")
        << QStringList{"--pace=easy", "--save", "c.png", "--table"} << true << false << "c.png" << "easy";
}

void ProgressTest::optionsChooseWhatIsShown()
{
    QFETCH(QStringList, args);
    QFETCH(bool, table);
    QFETCH(bool, all);
    QFETCH(QString, save);
    QFETCH(QString, pace);
    const ProgressCommandLine line = parse(args);
    // run is what tells the program to go on. It is checked before the options, whose values mean
    // nothing on a refused line.
    QVERIFY(line.run);
    QVERIFY(line.err.empty());
    QCOMPARE(line.options.table, table);
    QCOMPARE(line.options.all, all);
    QCOMPARE(QString::fromStdString(line.options.save), save);
    QCOMPARE(QString::fromStdString(line.options.pace), pace);
}

void ProgressTest::wrongOptionsAreRefusedWithTheUsage_data()
{
    QTest::addColumn<QStringList>("args");
    // The message alone, without the program's name before it and the usage after it; the test
    // adds both.
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown option") << QStringList{"--chart"} << "unknown option '--chart'";
    QTest::newRow("an argument") << QStringList{"history.csv"} << "unexpected argument 'history.csv'";
    QTest::newRow("no file to save") << QStringList{"--save"} << "--save needs a FILE ending in .png or .svg";
    QTest::newRow("a JPEG") << QStringList{"--save", "c.jpg"}
                            << "--save writes PNG or SVG: name a FILE ending in .png or .svg, not 'c.jpg'";
    QTest::newRow("no ending") << QStringList{"--save", "png"}
                               << "--save writes PNG or SVG: name a FILE ending in .png or .svg, not 'png'";
    // Only the last part of the path counts: the .png here belongs to the folder, and the file
    // called chart has no ending.
    QTest::newRow("a dot in a folder's name only") << QStringList{"--save", "a.png/chart"}
                                                   << "--save writes PNG or SVG: name a FILE ending in .png or "
                                                      ".svg, not 'a.png/chart'";
    QTest::newRow("unknown pace") << QStringList{"--pace", "slow"}
                                  << "unknown pace 'slow': choose easy, normal, hard or arcade";
    QTest::newRow("no pace") << QStringList{"--pace"} << "--pace needs a NAME: easy, normal, hard or arcade";
    QTest::newRow("--all alone") << QStringList{"--all"} << "--all goes with --table";
    // 0 is refused because options.games uses it for "no limit", as it stands when --games is not
    // given. Let through, a request for no games would show them all.
    QTest::newRow("no games") << QStringList{"--keys", "--games", "0"}
                              << "--games needs a number N of 1 or more: the last N games";
    QTest::newRow("games as a word") << QStringList{"--missed", "--games=all"}
                                     << "--games needs a number N of 1 or more: the last N games";
    QTest::newRow("games alone") << QStringList{"--games", "3"} << "--games goes with --keys, --missed or --practice";
    QTest::newRow("--from alone") << QStringList{"--from", "w.txt"} << "--from goes with --practice";
    QTest::newRow("two things at once") << QStringList{"--keys", "--table"}
                                        << "choose one of --table or --save, --keys, --missed and --practice";
    QTest::newRow("no list") << QStringList{"--words"} << "--words needs a NAME: a list's name as the table shows it";
    // The expected text holds a backslash, an x, 1 and B as four plain characters, while the
    // argument holds the one escape byte. Printed raw, that byte would let an argument recolour
    // the terminal through the error message.
    QTest::newRow("an escape in an option is shown, not sent")
        << QStringList{"--x\x1b[31mRED"} << "unknown option '--x\\x1B[31mRED'";
}

void ProgressTest::wrongOptionsAreRefusedWithTheUsage()
{
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    const ProgressCommandLine line = parse(args);
    QVERIFY(!line.run);
    // Status 2 is for a wrong command line; the tests below expect 1 for a right one that could
    // not be carried out. Nothing goes to out, so a script reading the output never takes the
    // usage for data.
    QCOMPARE(line.status, 2);
    QVERIFY(line.out.empty());
    const QString err = QString::fromStdString(line.err);
    QCOMPARE(err.section('\n', 0, 0), "uchikomi-progress: " + problem);
    // What follows the first line must be the help text exactly. It is taken from the parser
    // itself, so a change to the help needs no change here.
    QCOMPARE(err.section('\n', 1), QString::fromStdString(parse({"--help"}).out));
}

void ProgressTest::speedAndAccuracyAreLeftOutWhereNothingWasAnswered_data()
{
    QTest::addColumn<PlayedGame>("g");
    QTest::addColumn<double>("perMinute"); // -1: none
    QTest::addColumn<double>("percent");
    // 30 letters in 10 answers of 1.2 s: 30 letters in 12 s.
    QTest::newRow("ten right, five missed") << game("normal", 10, 5, 30, 1200) << 150.0 << 100.0 * 10 / 15;
    // No right answer means no time to divide by, so there is no speed, but 0 of 8 is still an
    // accuracy. A value of 0 and no value are different results.
    QTest::newRow("all missed") << game("normal", 0, 8, 0, 0) << -1.0 << 0.0;
    QTest::newRow("nothing answered at all") << game("normal", 0, 0, 0, 0) << -1.0 << -1.0;
    // Three right answers in 0 ms in all: dividing by that time would give no usable number, so
    // the speed is left out, while 3 of 3 still makes 100 percent.
    QTest::newRow("answered at the first frame") << game("arcade", 3, 0, 9, 0) << -1.0 << 100.0;
}

void ProgressTest::speedAndAccuracyAreLeftOutWhereNothingWasAnswered()
{
    QFETCH(PlayedGame, g);
    QFETCH(double, perMinute);
    QFETCH(double, percent);
    const auto speed = lettersPerMinute(g);
    const auto right = accuracy(g);
    // Whether there is a value is compared before the value itself, so an optional that is empty
    // is never read.
    QCOMPARE(speed.has_value(), perMinute >= 0);
    if (speed)
        QCOMPARE(*speed, perMinute);
    QCOMPARE(right.has_value(), percent >= 0);
    if (right)
        QCOMPARE(*right, percent);
}

// Games without a value are passed over, in the window and in the mean.
void ProgressTest::theAverageIsOfTheLastGamesThatHaveAValue()
{
    // With a window of 3, the fourth place is the mean of 1, 2 and 3, reaching back over the gap,
    // which makes 2; then 2, 3, 4 make 3 and 3, 4, 5 make 4. At the start the mean is of as many
    // as there are: 1, then 1.5. The gap keeps its place, so results still line up with the games.
    const Values values = {1, 2, std::nullopt, 3, 4, 5};
    QCOMPARE(shown(movingAverage(values, 3)), QStringLiteral("1 1.5 - 2 3 4"));
    Values twelve;
    for (int i = 1; i <= 12; ++i)
        twelve.push_back(i);
    // The last ten of 1 to 12 are 3 to 12, whose sum is 75.
    QCOMPARE(*movingAverage(twelve, 10).back(), 7.5);
    QVERIFY(movingAverage({}, 10).empty());
}

void ProgressTest::longHistoriesAreDrawnAsMeansOfRunsOfGames()
{
    // Three games fit in 1000 points, so each has a point of its own, and the one without a value
    // has none. Games are numbered from 1 and the gap is not closed up: the second point is still
    // game 3.
    const Values few = {5, std::nullopt, 7};
    const std::vector<ChartPoint> one = chartPoints(few, 1000);
    QCOMPARE(one.size(), size_t(2));
    QCOMPARE(one[1].game, 3.0);
    QCOMPARE(one[1].value, 7.0);

    Values many;
    // Odd games have their own number as value and even ones have none, so a run of three has one
    // or two values to take the mean of.
    for (int i = 1; i <= 2500; ++i)
        many.push_back(i % 2 ? std::optional<double>(i) : std::nullopt);
    // 2500 games over 1000 points make 2.5 a point, rounded up to 3, since 2 would give 1250
    // points. That makes 833 full runs and one game left over.
    QCOMPARE(gamesAPoint(many.size(), 1000), size_t(3));
    const std::vector<ChartPoint> points = chartPoints(many, 1000);
    QCOMPARE(points.size(), size_t(833));
    // Games 1 to 3, of which 1 and 3 have values.
    QCOMPARE(points[0].game, 2.0);
    QCOMPARE(points[0].value, 2.0);
    // The last run, game 2500 alone, has no value and no point; the one
    // before it is of games 2497 to 2499.
    QCOMPARE(points.back().game, 2498.0);
}

void ProgressTest::theBestGameAndTodays()
{
    // The last two games share the best score of 900, and the earlier one is expected to win.
    // bestGame() is compared by address, so it must point into the vector it was given, not at a
    // copy; with no games it gives a null pointer.
    std::vector<PlayedGame> games = {game("normal", 10, 5, 30, 1200, 500), game("normal", 20, 0, 80, 1000, 900),
                                     game("normal", 5, 5, 10, 1500, 900)};
    // One second before midnight: the game falls on the day before, and its score and letters must
    // stay out of the sums for the 16th.
    games[0].ended = "2026-12-15T23:59:59+09:00";
    QCOMPARE(bestGame(games), &games[1]);
    QCOMPARE(bestGame({}), nullptr);

    // The day's speed is all its letters over all its answer time, not the mean of its games'
    // speeds: 90 letters in 27.5 s make about 196 a minute, while the mean of 240 and 80 would be
    // 160. Accuracy is summed in the same way.
    const DaySummary day = summaryOfDay(games, "2026-12-16");
    QCOMPARE(day.games, 2);
    QCOMPARE(day.bestScore, 900);
    // 90 letters in 20 s + 7.5 s; 25 right of 30.
    QCOMPARE(*day.lettersPerMinute, 90 * 60000.0 / 27500);
    QCOMPARE(*day.accuracy, 100.0 * 25 / 30);
    QCOMPARE(summaryOfDay(games, "2026-12-17").games, 0);
}

void ProgressTest::theTableLinesUpItsColumnsAndKeepsTheLastGames()
{
    std::vector<PlayedGame> games = {game("normal", 10, 5, 30, 1200, 500), game("easy", 0, 0, 0, 0, 12345)};
    games[1].outcome = GameEnd::closed;
    games[1].words = "日本語.txt";
    // The first row has 30 keys in 10 answers of 1.2 s: 150 a minute, 2.5 a second, and 10 of 15
    // right, rounded to 67%. The second has no right answer and shows dashes where no figure can
    // be made. The list's name stands last, so wide characters in it push no other column aside.
    const std::string expected =
        "ended                      pace    calm  outcome   level  score  right  missed  keys  answer_ms  keys/min  keys/s  accuracy  words\n"
        "2026-12-16T12:34:56+09:00  normal     0  gameover      2    500     10       5    30       1200       150     2.5       67%  name.dat\n"
        "2026-12-16T12:34:56+09:00  easy       0  closed        2  12345      0       0     0          -         -       -         -  日本語.txt\n";
    // The second argument is how many of the last games to keep, and 0 keeps them all.
    QCOMPARE(QString::fromStdString(historyTable(games, 0)), QString::fromStdString(expected));
    const QStringList last = QString::fromStdString(historyTable(games, 1)).split('\n');
    // The header, one game, and the empty piece that split() leaves after the last line end.
    QCOMPARE(last.size(), 3);
    QVERIFY(last[1].contains("closed"));
}

void ProgressTest::theProgramAnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString::fromStdString(parse({"--help"}).out) << "";
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << QString("uchikomi-progress " UCHIKOMI_VERSION "\n") << "";
    QTest::newRow("wrong option") << QStringList{"--chart"} << 2 << ""
                                  << QString::fromStdString(parse({"--chart"}).err);
    // Qt would take -platform for itself if it saw the arguments first. The expected refusal shows
    // that the program's own parser comes before it and stops at the first wrong argument, without
    // a word about xcb.
    QTest::newRow("Qt's options") << QStringList{"-platform", "xcb"} << 2 << ""
                                  << QString::fromStdString(parse({"-platform"}).err);
}

void ProgressTest::theProgramAnswersWithoutADisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Installed installed;
    const Installed::Run run = installed.run(args);
    // stderr is compared first, so that a failing run shows what the program said and not just a
    // wrong status.
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
}

void ProgressTest::theTableOfTheProgramListsTheGamesAndCountsWhatItCannotRead()
{
    const Installed installed;
    std::vector<PlayedGame> games;
    for (int i = 1; i <= 25; ++i)
        games.push_back(game(i == 25 ? "easy" : "normal", i, 1, 3 * i, 1000, 100 * i));
    // Two lines that cannot be read: one of garbage, and a game cut off after 30 bytes with no
    // line end, as an interrupted write would leave it. Both are to be counted, and neither may
    // spoil the 25 good ones.
    installed.write(historyOf(games, "garbage\n" + QByteArray::fromStdString(historyLine(games[0])).left(30)));

    Installed::Run run = installed.run({"--table"});
    QCOMPARE(run.status, 0);
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 20 + 1);
    QVERIFY(lines[0].startsWith("ended "));
    // The last 20 of 25 are games 6 to 25, and a game's score is 100 times its number, so the
    // first row shows 600 and the last is the one easy game.
    QVERIFY2(lines[1].contains("  600 ") && lines[20].contains(" easy "), qPrintable(run.out));
    QCOMPARE(lines[21], QStringLiteral("(the last 20 of 25 games; --all lists every one)"));
    // The count goes to stderr, apart from the table, so output sent to a file or another program
    // holds only the table and its note.
    QCOMPARE(run.err, "uchikomi-progress: 2 lines of " + installed.history() + " could not be read and are left out\n");

    run = installed.run({"--table", "--all", "--pace", "normal"});
    lines = run.out.split('\n', Qt::SkipEmptyParts);
    // A header and the 24 normal games. With --all nothing is held back, so the closing note is
    // gone as well.
    QCOMPARE(lines.size(), 1 + 24);
    QVERIFY(!run.out.contains(" easy "));
}

void ProgressTest::aMissingOrEmptyHistoryIsToldInFriendlyWords_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("said");
    QTest::newRow("missing") << false << QByteArray() << "is not there yet";
    QTest::newRow("empty") << true << QByteArray() << "holds none";
    QTest::newRow("the header alone") << true << QByteArray(historyHeader) + "\n" << "holds none";
}

void ProgressTest::aMissingOrEmptyHistoryIsToldInFriendlyWords()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, said);
    const Installed installed;
    if (exists)
        installed.write(bytes);
    // Having no games yet is not a failure: both ways of asking end with status 0 and keep stderr
    // empty, and the words go to stdout.
    for (const QStringList &args : {QStringList{"--table"}, QStringList{"--save", "chart.png"}}) {
        const Installed::Run run = installed.run(args);
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.startsWith("No games yet: " + installed.history() + " " + said + ".\n"), qPrintable(run.out));
        QVERIFY(run.out.contains("Each game of Uchikomi"));
        QCOMPARE(run.err, QString());
    }
    QVERIFY(!QFileInfo::exists(installed.file("chart.png")));
}

void ProgressTest::aPipeInPlaceOfTheHistoryIsNotWaitedOn()
{
    const Installed installed;
    // Opening a pipe for reading waits until someone opens it for writing, which nobody does here.
    // The program has to see what kind of file it is without such a wait, or it would run into the
    // time limit of run().
    QCOMPARE(::mkfifo(QFile::encodeName(installed.history()).constData(), 0644), 0);
    const Installed::Run run = installed.run({"--table"});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.err, "uchikomi-progress: cannot read " + installed.history() + ": not a plain file\n");
}

// DISPLAY is unset: the chart is drawn offscreen, at 1000x800. Both plot
// areas are found by their background; the upper one holds the averages.
void ProgressTest::aSavedPngHoldsTheDataInItsPlotArea()
{
    const Installed installed;
    // Thirty hard games that get steadily better: right answers rise from 20 to 49, misses fall
    // from 10 to 1 and the time an answer takes falls from 1200 to 910 ms. The lines therefore
    // cross the plot instead of lying flat on an edge. The easy game added after them is shut out
    // by --pace.
    std::vector<PlayedGame> games;
    for (int i = 0; i < 30; ++i)
        games.push_back(game("hard", 20 + i, 10 - i / 3, 100 + 5 * i, 1200 - 10 * i, 1000 + 50 * i));
    games.push_back(game("easy", 5, 5, 5, 5));
    installed.write(historyOf(games));

    const QString file = installed.file("chart.png");
    const Installed::Run run = installed.run({"--save", file, "--pace", "hard"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QString());
    QImage image;
    QVERIFY(image.load(file, "PNG"));
    QCOMPARE(image.size(), QSize(1000, 800));

    // The picture is cut at row 450, between the two plots, so that each box is of one plot alone.
    // If the layout moves, this row has to move with it.
    const QRect upper = plotArea(image, 0, 450);
    const QRect lower = plotArea(image, 450, 800);
    QVERIFY2(upper.width() > 600 && upper.height() > 200, qPrintable(QStringLiteral("%1x%2").arg(upper.width()).arg(upper.height())));
    QVERIFY(lower.width() > 600 && lower.height() > 100);
    // The two averages, speed and accuracy, are found by the exact colour of their lines. Smoothed
    // edge pixels have mixed colours and are not counted, so the limits are set as a low floor and
    // not as an expected count.
    const int speed = countOf(image, upper, qRgb(8, 81, 156));
    const int right = countOf(image, upper, qRgb(217, 72, 1));
    QVERIFY2(speed > 300 && right > 300, qPrintable(QStringLiteral("speed %1, accuracy %2").arg(speed).arg(right)));
    // Scores and levels below.
    QVERIFY(countOf(image, lower, qRgb(35, 139, 69)) > 300);
    QVERIFY(countOf(image, lower, qRgb(106, 81, 163)) > 100);
    // The pattern also matches names that go on after .png, so a temporary file left beside the
    // chart would show up in the list.
    QVERIFY(QDir(installed.file(".")).entryList(QStringList{"*.png*"}, QDir::Files) == QStringList{"chart.png"});
}

void ProgressTest::aSavedSvgIsAPictureOfTheSameLines()
{
    const Installed installed;
    installed.write(historyOf({game("normal", 10, 5, 30, 1200), game("normal", 12, 2, 40, 1100)}));
    const QString file = installed.file("chart.svg");
    const Installed::Run run = installed.run({"--save", file});
    QCOMPARE(run.status, 0);
    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    const QByteArray text = svg.readAll();
    QVERIFY(text.startsWith("<?xml"));
    QVERIFY(text.contains("<svg") && text.trimmed().endsWith("</svg>"));
    // The same measure as the PNG, so both formats hold one layout.
    QVERIFY(text.contains("viewBox=\"0 0 1000 800\""));
    QVERIFY(text.contains("<title>Uchikomi: normal</title>"));
    // These are the colours counted in the PNG test, written in hex: 8, 81, 156 is 08519c and 217,
    // 72, 1 is d94801. A change of colour has to be made in both tests.
    QVERIFY(text.contains("#08519c") && text.contains("#d94801"));
}

void ProgressTest::aChartThatCannotBeWrittenLeavesNothing()
{
    const Installed installed;
    installed.write(historyOf({game("normal", 10, 5, 30, 1200)}));
    const Installed::Run run = installed.run({"--save", installed.file("no/such/folder/chart.png")});
    QCOMPARE(run.status, 1);
    // Only the start is compared, up to the reason that follows the file's name. The check after
    // it makes sure that the program has not begun to create the missing folders.
    QVERIFY2(run.err.startsWith("uchikomi-progress: cannot write " + installed.file("no/such/folder/chart.png") + ": "),
             qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(installed.file("no")));
}

void ProgressTest::theAnswersOptionsChooseWhatIsPrinted_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("what"); // keys, missed or practice
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("words");
    QTest::addColumn<int>("games");
    QTest::newRow("keys") << QStringList{"--keys"} << "keys" << "" << "" << 0;
    QTest::newRow("missed of a list, last games") << QStringList{"--missed", "--words", "japanese", "--games", "5"}
                                                   << "missed" << "" << "japanese" << 5;
    // The file after --practice may be left out. What follows here is another option and is not
    // taken for a name, so practiceFile stays empty, which stands for dat/practice.txt.
    QTest::newRow("practice to dat/practice.txt") << QStringList{"--practice", "--games=3"} << "practice" << ""
                                                  << "" << 3;
    QTest::newRow("practice to a file") << QStringList{"--practice", "p.txt", "--words=default"} << "practice"
                                        << "p.txt" << "default" << 0;
    QTest::newRow("practice= to a file") << QStringList{"--practice=p.txt"} << "practice" << "p.txt" << "" << 0;
}

void ProgressTest::theAnswersOptionsChooseWhatIsPrinted()
{
    QFETCH(QStringList, args);
    QFETCH(QString, what);
    QFETCH(QString, file);
    QFETCH(QString, words);
    QFETCH(int, games);
    const ProgressCommandLine line = parse(args);
    QVERIFY2(line.run, line.err.c_str());
    // Each of the three flags is compared with the one expected word, so a row also shows that the
    // other two stay off.
    QCOMPARE(line.options.keys, what == "keys");
    QCOMPARE(line.options.missed, what == "missed");
    QCOMPARE(line.options.practice, what == "practice");
    QCOMPARE(QString::fromStdString(line.options.practiceFile), file);
    QCOMPARE(QString::fromStdString(line.options.words), words);
    QCOMPARE(line.options.games, size_t(games));
}

void ProgressTest::speedIsInKeysAMinuteAndASecond()
{
    PlayedGame g = game("normal", 10, 5, 30, 1200);
    // Twice the 30 letters, so a speed worked out from letters would give 150 and not 300 and be
    // noticed.
    g.keys = 60; // 60 keys in 12 s
    QCOMPARE(*keysPerMinute(g), 300.0);
    QCOMPARE(*keysPerSecond(g), 5.0);
    // Without a key count neither speed in keys can be made, but the speed in letters needs only
    // letters and time and is still there.
    g.keys = noKeyCount; // a game of 0.2.0
    QVERIFY(!keysPerMinute(g) && !keysPerSecond(g));
    QVERIFY(lettersPerMinute(g));
    QVERIFY(!keysPerMinute(game("normal", 0, 3, 0, 0)));

    // The day counts the keys of the games that have them.
    std::vector<PlayedGame> games = {game("normal", 10, 0, 30, 1200), g};
    // 40 keys in 12 s make 200 a minute. The other game has no key count, so its 12 s must stay
    // out too; counting its time would halve the result to 100.
    games[0].keys = 40;
    QCOMPARE(*summaryOfDay(games, "2026-12-16").keysPerMinute, 200.0);
}

void ProgressTest::aListOfTheTableIsChosenByItsName()
{
    const Installed installed;
    std::vector<PlayedGame> games = {game("normal", 1, 0, 3, 900, 100), game("normal", 2, 0, 6, 900, 200),
                                     game("easy", 3, 0, 9, 900, 300)};
    // One normal and one easy game share the list, so the choice goes by the list's name and not
    // by pace.
    games[1].words = "japanese";
    games[2].words = "japanese";
    installed.write(historyOf(games));
    Installed::Run run = installed.run({"--table", "--words", "japanese"});
    QCOMPARE(run.status, 0);
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[1].contains("  200  ") && lines[2].contains("  300  "));
    run = installed.run({"--table", "--words", "kana.txt"});
    // A list without games is told in words that name it, not with a bare header.
    QCOMPARE(run.out, "No games of the list kana.txt in " + installed.history() + ".\n");
}

namespace {

// A history of two games with their answers: the player mistypes a for s
// and misses "cat" twice and "dog" once.
void writeGamesAndAnswers(const Installed &installed)
{
    std::vector<PlayedGame> games = {game("normal", 1, 2, 3, 900), game("normal", 1, 1, 3, 900)};
    // An answer belongs to the game whose ended it carries, so the two games need different times;
    // with the one time game() gives them, their answers could not be told apart. The right and
    // missed counts match the answers below: one right and two missed, then one and one.
    games[0].ended = "2026-12-16T10:00:00+09:00";
    games[0].words = "default";
    games[1].ended = "2026-12-16T11:00:00+09:00";
    games[1].words = "default";
    installed.write(historyOf(games));
    // Builds an answer with word as both what is shown and what is to be typed. A word that timed
    // out has no answer time and gets the marker notAnswered, though keys may have been pressed,
    // as in dog.
    const auto answer = [](const std::string &game, const char *word, AnswerOutcome outcome,
                           std::vector<KeyPress> keys, const char *typed) {
        return Answer{game, word, word, outcome, 1000, outcome == AnswerOutcome::timeout ? notAnswered : 900,
                      std::move(keys), typed};
    };
    // The file begins with its header, and answerLine() has to bring each line's end itself, as
    // historyLine() does.
    std::string lines = std::string(answersHeader) + "\n";
    for (const Answer &a : {
             answer(games[0].ended, "cat", AnswerOutcome::wrong, {{"c", 100}, {"s", 200}, {"t", 300}}, "cst"),
             answer(games[0].ended, "dog", AnswerOutcome::timeout, {{"d", 100}}, ""),
             answer(games[0].ended, "sun", AnswerOutcome::right, {{"s", 100}, {"u", 200}, {"n", 300}}, "sun"),
             answer(games[1].ended, "cat", AnswerOutcome::wrong, {{"c", 100}, {"s", 150}, {"t", 300}}, "cst"),
             answer(games[1].ended, "ant", AnswerOutcome::right, {{"a", 100}, {"n", 300}, {"t", 400}}, "ant"),
         })
        lines += answerLine(a);
    QFile f(installed.file("dat/answers.csv"));
    if (!f.open(QIODevice::WriteOnly) || f.write(lines.data(), qint64(lines.size())) != qint64(lines.size()))
        qFatal("cannot write the answers");
    // The shipped list the games were played with.
    QDir(installed.file(".")).mkdir("words");
    QFile list(installed.file("words/default.txt"));
    QByteArray words;
    // 35 words of 2 to 11 letters, both missed ones among them. The practice test counts on this:
    // its total, its 33 other words, its check that every level has words, and the pair ask and
    // sky. Adding or removing a word changes the numbers there.
    for (const char *w : {"ox", "ant", "cat", "dog", "sun", "sea", "sky", "ask", "bat", "hat", "map", "tap",
                          "apple", "table", "stamp", "snake", "plant", "basket", "cactus", "salad", "island",
                          "castle", "sandals", "fantasy", "pastas", "mountain", "notebook", "sailboat", "seashell",
                          "breakfast", "telescope", "strawberry", "watermelon", "grasshopper", "tablecloth"})
        words += QByteArray(w) + "\n";
    if (!list.open(QIODevice::WriteOnly) || list.write(words) != words.size())
        qFatal("cannot write the list");
}

} // namespace

void ProgressTest::theKeysAndTheMissedWordsComeFromTheAnswersOfTheChosenGames()
{
    const Installed installed;
    writeGamesAndAnswers(installed);

    Installed::Run run = installed.run({"--keys"});
    QCOMPARE(run.status, 0);
    // The weakest key comes first. The key a is expected in both cats and in ant, three times in
    // all, and missed in the two cats: 67%. simplified() folds the padding between columns into
    // single spaces, so the test does not depend on their widths.
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines[0].simplified(), QStringLiteral("key presses mistyped rate mean_ms instead"));
    // a: expected three times, mistyped twice, each time as s.
    QCOMPARE(lines[1].simplified(), QStringLiteral("a 3 2 67% - s")); // a came first in ant: untimed

    run = installed.run({"--missed"});
    lines = run.out.split('\n', Qt::SkipEmptyParts);
    // The header and the two missed words; sun and ant were answered right and are not listed. cat
    // comes first with two misses, and dog, where nothing was typed, shows a dash.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[1].simplified(), QStringLiteral("cat - 2 2 cst cat"));
    QCOMPARE(lines[2].simplified(), QStringLiteral("dog - 1 1 - dog"));

    // The last game alone: dog was not in it, and a was mistyped once of twice.
    run = installed.run({"--missed", "--games", "1"});
    // The header and cat alone, as the second game missed no other word.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts).size(), 2);
    // In the second game a is expected in cat and in ant and mistyped in cat only: 1 of 2, or 50%.
    // --games narrows the answers as well as the games.
    run = installed.run({"--keys", "--games", "1"});
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts)[1].simplified(), QStringLiteral("a 2 1 50% - s"));
    // Another list's games have no answers here.
    run = installed.run({"--keys", "--words", "japanese"});
    QVERIFY2(run.out.startsWith("No answers yet"), qPrintable(run.out));
}

// Written where the game finds it, as a list the game plays: the missed words
// first, then words with the weak a, every level's lengths among them.
void ProgressTest::aPracticeListPlaysTheMissedWordsFirst()
{
    const Installed installed;
    writeGamesAndAnswers(installed);
    const Installed::Run run = installed.run({"--practice"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    const QString file = installed.file("dat/practice.txt");
    // Every word of the list but the two missed ones already there.
    QVERIFY2(run.out.startsWith("Wrote 35 words to " + file + ": 2 you missed, 33 that hold your weakest keys.\n"),
             qPrintable(run.out));
    QVERIFY(run.out.contains("uchikomi --words practice"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> words = bytes.split('\n');
    QCOMPARE(words[0], QByteArray("cat"));
    QCOMPARE(words[1], QByteArray("dog"));
    // The bytes go through the same check as a list for the game, so the file must be one that can
    // be played and not merely hold the right words.
    const WordListCheck check = checkWordList(bytes);
    QVERIFY(check.errors.isEmpty());
    QCOMPARE(check.words, 35);
    // Each of the five levels needs a word of its own, or a game on this list would have nothing
    // to show there.
    for (int level = 0; level < 5; ++level)
        QVERIFY2(check.ordinary[size_t(level)] > 0, qPrintable(QString::number(level + 1)));
    // A word with the weak a comes before one of the same length without it.
    QVERIFY(words.indexOf("ask") < words.indexOf("sky"));
}

void ProgressTest::aPracticeListIsWrittenOnlyWhereItCanBe_data()
{
    QTest::addColumn<QString>("target"); // below the installed folder
    QTest::addColumn<QString>("problem");
    // FOLDER is filled in by the test, as the temporary folder has its name only once the test
    // runs.
    QTest::newRow("no such folder") << "no/such/list.txt" << "its folder FOLDER is not there; nothing written";
    QTest::newRow("a pipe") << "pipe" << "it is not a plain file";
    QTest::newRow("a folder") << "dat" << "it is not a plain file";
}

// Nothing is replaced that is not a plain file, and no folder is made.
void ProgressTest::aPracticeListIsWrittenOnlyWhereItCanBe()
{
    QFETCH(QString, target);
    QFETCH(QString, problem);
    const Installed installed;
    writeGamesAndAnswers(installed);
    if (target == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(installed.file("pipe")).constData(), 0644), 0);
    const QString path = installed.file(target);
    const Installed::Run run = installed.run({"--practice", path});
    QCOMPARE(run.status, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(problem.replace("FOLDER", installed.file("no/such"))), qPrintable(run.err));
    QVERIFY(!QFileInfo::exists(installed.file("no")));
    // For the pipe row, checks that it is still no plain file: writing a new file and renaming it
    // over the target would have replaced it. The next check looks for such a new file left
    // behind.
    QVERIFY(target != "pipe" || QFileInfo(path).isFile() == false);
    QCOMPARE(QDir(installed.file(".")).entryList(QStringList{"pipe.*"}).size(), 0);
}

void ProgressTest::aChartIsSavedOnlyOverAPlainFile_data()
{
    QTest::addColumn<QString>("target"); // pipe, folder, file, or link-to: one of them
    QTest::addColumn<bool>("written");
    QTest::newRow("a pipe") << "pipe" << false;
    QTest::newRow("a link to a pipe") << "link-to:pipe" << false;
    QTest::newRow("a folder") << "folder" << false;
    QTest::newRow("a link to a folder") << "link-to:folder" << false;
    QTest::newRow("a link to a plain file is written through") << "link-to:file" << true;
}

// What is in the chart's place stays as it was, and nothing half written
// is left beside it.
void ProgressTest::aChartIsSavedOnlyOverAPlainFile()
{
    QFETCH(QString, target);
    QFETCH(bool, written);
    const Installed installed;
    installed.write(historyOf({game("normal", 10, 5, 30, 1200)}));
    // The last part after a colon, or the whole text where there is none: both "pipe" and
    // "link-to:pipe" give pipe.
    const QString kind = target.section(':', -1);
    // thing is what really lies in the folder, chart the path given to the program. They are the
    // same unless the row puts a link between them.
    const QString thing = installed.file("thing.png");
    if (kind == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(thing).constData(), 0644), 0);
    } else if (kind == "folder") {
        QVERIFY(QDir().mkdir(thing));
    } else {
        QFile old(thing);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an old chart") > 0);
    }
    QString chart = thing;
    if (target.startsWith("link-to:")) {
        chart = installed.file("chart.png");
        QVERIFY(QFile::link(thing, chart));
    }

    const Installed::Run run = installed.run({"--save", chart});
    struct stat st;
    // thing itself is never made as a link, so its mode tells whether the pipe or folder is still
    // there or a new file has taken its place.
    QCOMPARE(::stat(QFile::encodeName(thing).constData(), &st), 0);
    if (written) {
        QCOMPARE(run.status, 0);
        QCOMPARE(run.err, QString());
        // The picture has to land in the link's target while the link stays a link. A rename onto
        // the link's own name would replace it and leave the old chart behind it untouched.
        QVERIFY(QFileInfo(chart).isSymLink());
        QCOMPARE(QImage(thing, "PNG").size(), QSize(1000, 800));
    } else {
        QCOMPARE(run.status, 1);
        // The message names the path the player gave, even where it is a link and the trouble lies
        // in its target.
        QCOMPARE(run.err, "uchikomi-progress: cannot write " + chart + ": it is not a plain file\n");
        QVERIFY(kind == "pipe" ? S_ISFIFO(st.st_mode) : S_ISDIR(st.st_mode));
        QVERIFY(chart == thing || QFileInfo(chart).symLinkTarget() == thing);
        // A folder must also stay empty: the chart may not be put into it under some other name.
        if (kind == "folder")
            QCOMPARE(QDir(thing).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    }
    QCOMPARE(QDir(installed.file(".")).entryList({"*.png.*", "*.png~"}), QStringList());
}

// Viewers draw the text with fonts of their own: each line is one element,
// where runs placed by Qt's fonts would leave gaps, and the family list
// ends in one they all have.
void ProgressTest::aSavedSvgNamesAGenericFontAndKeepsEachLineWhole()
{
    const Installed installed;
    installed.write(historyOf({game("normal", 10, 5, 30, 1200), game("normal", 12, 2, 40, 1100)}));
    const QString file = installed.file("chart.svg");
    QCOMPARE(installed.run({"--save", file}).status, 0);
    QFile svg(file);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QStringList texts, families;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The attributes are read before the text, since readElementText() moves the reader on to
        // the end of the element.
        if (xml.attributes().hasAttribute("font-family"))
            families << xml.attributes().value("font-family").toString();
        if (xml.name() == QLatin1String("text")) {
            QCOMPARE(xml.attributes().value("xml:space"), QLatin1String("preserve"));
            // Called without a behaviour for child elements, this raises an error on any it meets.
            // A line broken into several pieces inside its text element is therefore caught by
            // hasError() after the loop.
            texts << xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    for (const QString &line : {QStringLiteral("normal の成績：2 ゲーム（2026-12-16 〜 2026-12-16）"),
                                QStringLiteral("速さと正確さ"), QStringLiteral("ゲーム（古い順）"),
                                QStringLiteral("速さ（キー/分、直近 10 ゲームの平均）"),
                                QStringLiteral("スコアと到達レベル")})
        QVERIFY2(texts.contains(line), qPrintable(line + " in\n" + texts.join('\n')));
    // Without this, a chart that names no font at all would pass, as the loop below would have
    // nothing to check.
    QVERIFY(!families.isEmpty());
    for (const QString &family : families)
        QVERIFY2(family.endsWith(", sans-serif"), qPrintable(family));
}

void ProgressTest::withNoDisplayTheWindowIsToldInOneLine_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("said");
    // A null display stands for the variable being absent, not for one set to an empty text; the
    // test inserts it only when there is something to insert.
    QTest::newRow("DISPLAY unset") << QString() << "cannot open the display: DISPLAY is not set";
    QTest::newRow("no server at DISPLAY") << ":4711" << "cannot open the display ':4711'";
}

// Neither platform nor display: the window's start, where Qt would abort.
void ProgressTest::withNoDisplayTheWindowIsToldInOneLine()
{
    QFETCH(QString, display);
    QFETCH(QString, said);
    const Installed installed;
    installed.write(historyOf({game("normal", 10, 5, 30, 1200)}));
    QProcessEnvironment env;
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    // No arguments ask for the window. There is a game in the history, so the run cannot end early
    // with the words for an empty one.
    const Installed::Run run = installed.run({}, env);
    // The whole of stderr is compared, so a further line from Qt about its platform plugins would
    // fail the test, and so would an abort, which also gives another status.
    QCOMPARE(run.err, "uchikomi-progress: " + said + "\n");
    QCOMPARE(run.out, QString());
    QCOMPARE(run.status, 1);
}

void ProgressTest::aFileIsReadUpToItsBound_data()
{
    QTest::addColumn<quint64>("bound");
    QTest::addColumn<int>("state");
    QTest::newRow("under it") << quint64(100) << int(HistoryFile::read);
    // The file has ten bytes and the bound is inclusive: 10 lets it through and 9 does not. A
    // bound of 0 is a real bound and not a sign for "no limit", unlike the 0 in options.games.
    QTest::newRow("at it") << quint64(10) << int(HistoryFile::read);
    QTest::newRow("a byte over it") << quint64(9) << int(HistoryFile::tooLarge);
    QTest::newRow("nothing allowed") << quint64(0) << int(HistoryFile::tooLarge);
}

void ProgressTest::aFileIsReadUpToItsBound()
{
    QFETCH(quint64, bound);
    QFETCH(int, state);
    const Installed installed;
    installed.write("0123456789");
    const HistoryFile file = readHistoryFile(installed.history().toStdString(), bound);
    QCOMPARE(int(file.state), state);
    if (state == HistoryFile::read) {
        QCOMPARE(file.bytes, std::string("0123456789"));
    } else {
        // A file that is too large hands over no part of its content, only its true size, which
        // the program needs for its message.
        QVERIFY(file.bytes.empty());
        QCOMPARE(file.size, quint64(10));
    }
}

void ProgressTest::aHistoryOrAnswersTooLargeAreRefusedUnread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("args");
    QTest::newRow("the history") << "dat/history.csv" << QStringList{"--table"};
    QTest::newRow("the answers") << "dat/answers.csv" << QStringList{"--keys"};
    QTest::newRow("the answers to practise") << "dat/answers.csv" << QStringList{"--practice"};
}

// A sparse file a byte over the bound: it takes no room, and would take all
// the memory the bound leaves to be read.
void ProgressTest::aHistoryOrAnswersTooLargeAreRefusedUnread()
{
    QFETCH(QString, name);
    QFETCH(QStringList, args);
    const Installed installed;
    // Both files are first written as good ones, so in the rows for the answers the history is
    // read without trouble and the refusal can come only from the file made too large.
    writeGamesAndAnswers(installed);
    QFile big(installed.file(name));
    QVERIFY(big.resize(qint64(maxHistoryBytes) + 1));
    const Installed::Run run = installed.run(args);
    // The size given is the file's own, one byte over the bound. The history and the answers are
    // held to the same bound, so one expected text serves all the rows.
    QCOMPARE(run.err, QStringLiteral("uchikomi-progress: %1 is too large to read (%2 bytes; at most %3)\n")
                          .arg(installed.file(name))
                          .arg(maxHistoryBytes + 1)
                          .arg(maxHistoryBytes));
    QCOMPARE(run.status, 1);
    // With its answers refused, --practice must not go on and write a list made from the history
    // alone.
    QVERIFY(!QFileInfo::exists(installed.file("dat/practice.txt")));
}

// A history under the bound in less memory than it takes: the program's
// address space is held to 256 MiB, its history 240 MiB.
void ProgressTest::runningOutOfMemoryIsToldInOneLine()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    QSKIP("a sanitizer's shadow memory takes more address space than the limit leaves");
#endif
    const Installed installed;
    // A header and no games; the resize then stretches the file with zero bytes that take no room
    // on the disk. It stays under the read bound, so the refusal for size does not step in first.
    installed.write(historyOf({}));
    QFile big(installed.history());
    QVERIFY(big.resize(qint64(240) << 20));
    const Installed::Run run = installed.run({"--table"}, {}, [] {
        // Both the soft and the hard limit are set, so the program cannot raise its own again.
        // Limits survive the exec and are not shared with the parent, so the test keeps all its
        // memory. _exit() leaves without running the test's own clean-up in the child.
        const rlimit limit{rlim_t(256) << 20, rlim_t(256) << 20};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(99);
    });
    QCOMPARE(run.err, QStringLiteral("uchikomi-progress: out of memory: the history or its answers are too large "
                                     "for this computer\n"));
    // Status 1 shows that the failed allocation was caught and reported; one that went uncaught
    // would abort, and run() would give -2.
    QCOMPARE(run.status, 1);
}

// Only a file that is not there is "missing": one the player may not open
// is a failure to say, and so is a read that fails half-way.
void ProgressTest::aFileThatCannotBeOpenedOrReadIsNoMissingOne()
{
    // A fixed place under /tmp, opened to all by the chmod: QTemporaryDir makes its folder for its
    // owner alone, and the reader, running as nobody, could not even enter it. The refusal would
    // then come from the folder and not from the file's own mode.
    QTemporaryDir dir("/tmp/uchikomi-progress-XXXXXX");
    QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const std::string locked = QFile::encodeName(dir.filePath("history.csv")).toStdString();
    QFile file(QString::fromStdString(locked));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QCOMPARE(::chmod(locked.c_str(), 0), 0);
    // Root opens any file: the reader runs as nobody.
    int result[2];
    QCOMPARE(::pipe(result), 0);
    // The reader is a child process, because giving up root cannot be taken back and the tests
    // after it still need their rights.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group goes first: once the user is no longer root, setgid() would be refused. Run by
        // an ordinary user, neither call is made, as mode 0 already keeps the file's owner out.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(2);
        // The state goes back through the pipe, leaving the exit status free to tell of trouble in
        // the child itself: 2 when the rights could not be dropped, 3 when the write fell short.
        const int state = readHistoryFile(locked).state;
        ::_exit(::write(result[1], &state, sizeof state) == sizeof state ? 0 : 3);
    }
    int state = -1, status = 0;
    QVERIFY(pid > 0);
    // Waiting before reading cannot block the child, as one int fits in the pipe's buffer with
    // nobody reading.
    QCOMPARE(::waitpid(pid, &status, 0), pid);
    QCOMPARE(::read(result[0], &state, sizeof state), ssize_t(sizeof state));
    ::close(result[0]);
    ::close(result[1]);
    QCOMPARE(state, int(HistoryFile::failed));
    // The same folder with a name that is not there: only this counts as missing, which the
    // program answers with friendly words and status 0 instead of an error.
    QCOMPARE(readHistoryFile(QFile::encodeName(dir.filePath("none.csv")).toStdString()).state, HistoryFile::missing);
    // A plain file whose read fails: the process's own memory from its start.
    const HistoryFile mem = readHistoryFile("/proc/self/mem");
    // The file opens and counts as a plain one, but nothing is mapped at address 0, so the first
    // read fails. That reaches the path where opening went well and reading did not, and a reason
    // must come with it.
    QCOMPARE(mem.state, HistoryFile::failed);
    QVERIFY(!mem.problem.empty());
}

// Runs the tests with a QCoreApplication and no GUI, so they need no display themselves; QImage
// can load and compare pictures without one. The .moc file has to be included at the end because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(ProgressTest)
#include "test_progress.moc"
