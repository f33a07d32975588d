// The command line: the pace and the calm look, help, version and the
// errors, read before Qt starts, so that the built game answers them with no
// display at all.

#include "game/options.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>
#include <vector>

namespace {

// Runs the parser inside the test process, on an argv built the way main would receive it: a
// program name first, then each argument as UTF-8. The rows about options compare its result
// directly, and the tests that start the built game use its output as the expected text.
CommandLine parse(const QStringList &args)
{
    std::vector<QByteArray> bytes{"uchikomi"};
    for (const QString &arg : args)
        bytes.push_back(arg.toUtf8());
    // These pointers are borrowed from the byte arrays, so bytes has to live until the parser
    // returns. No closing null pointer is added: the list holds exactly as many entries as the
    // count says, for example 3 for {"--pace", "easy"}.
    std::vector<const char *> argv;
    for (const QByteArray &b : bytes)
        argv.push_back(b.constData());
    return parseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// The built game with nothing in its environment: no display, no platform.
struct Run {
    // The exit code when the game ended by itself, -1 when it did not finish within the wait, -2
    // when it crashed. The negative values keep both cases apart from the statuses 0, 1 and 2 that
    // the tests expect.
    int status;
    QString out;
    QString err;
};

// Starts the built game, waits for its end and collects both streams. The empty environment is set
// on purpose: without it QProcess would hand down the test's own, DISPLAY included, and the game
// could open a real window.
Run runGame(const QStringList &args, const QProcessEnvironment &environment = QProcessEnvironment())
{
    QProcess game;
    game.setProcessEnvironment(environment);
    // UCHIKOMI_GAME has to be a string literal, since QStringLiteral works on it at compile time.
    game.start(QStringLiteral(UCHIKOMI_GAME), args);
    if (!game.waitForFinished(20000)) {
        game.kill();
        // Waits again after the kill so that the process is gone before its QProcess is destroyed.
        game.waitForFinished();
        return {-1, QString(), QStringLiteral("still running after 20 s")};
    }
    // An exit code means something only after a normal exit, so a crash is told apart first. The
    // streams can be read this late because QProcess buffers them while it waits.
    return {game.exitStatus() == QProcess::NormalExit ? game.exitCode() : -2,
            QString::fromUtf8(game.readAllStandardOutput()), QString::fromUtf8(game.readAllStandardError())};
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name, which then runs once per row. Some tests call the parser in this process;
// the others start the built game and look at its streams and status.
class CommandLineTest : public QObject {
    Q_OBJECT

private slots:
    void optionsChooseThePaceAndTheLook_data();
    void optionsChooseThePaceAndTheLook();
    void wrongOptionsAreRefusedWithTheUsage_data();
    void wrongOptionsAreRefusedWithTheUsage();
    void helpListsEveryPaceWithItsWordTime();
    void wordsNameTheListToPlay_data();
    void wordsNameTheListToPlay();
    void theGuideIsShownAndSpelledAsAsked_data();
    void theGuideIsShownAndSpelledAsAsked();
    void inputChoosesHowAWordInKanaIsTyped();
    void theBuiltGameAnswersWithoutADisplay_data();
    void theBuiltGameAnswersWithoutADisplay();
    void aListTheGameCannotPlayStopsItBeforeAnyDisplay();
    void qtsOwnStartMessagesAreHeldBackNotLost();
};

// Values are streamed in the order of the columns, and each QFETCH must repeat a column's name and
// type exactly. The rows give a value both as the next argument and after "=", and put --calm
// before and after the pace, as neither form nor order may matter.
void CommandLineTest::optionsChooseThePaceAndTheLook_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("pace");
    QTest::addColumn<int>("period");
    QTest::addColumn<bool>("calm");
    // Pins the defaults: no argument at all means the normal pace, 25 ms, not calm.
    QTest::newRow("nothing") << QStringList() << "normal" << 25 << false;
    QTest::newRow("easy") << QStringList{"--pace", "easy"} << "easy" << 40 << false;
    QTest::newRow("normal") << QStringList{"--pace", "normal"} << "normal" << 25 << false;
    QTest::newRow("hard, with =") << QStringList{"--pace=hard"} << "hard" << 16 << false;
    QTest::newRow("arcade") << QStringList{"--pace", "arcade"} << "arcade" << 10 << false;
    QTest::newRow("calm") << QStringList{"--calm"} << "normal" << 25 << true;
    QTest::newRow("calm and easy") << QStringList{"--calm", "--pace", "easy"} << "easy" << 40 << true;
    // A repeated option is no error. Here easy (40) is read first and arcade (10) replaces it.
    QTest::newRow("the last pace counts") << QStringList{"--pace", "easy", "--pace=arcade"} << "arcade" << 10
                                          << false;
    QTest::newRow("calm twice stays calm") << QStringList{"--calm", "--pace", "hard", "--calm"} << "hard" << 16
                                           << true;
}

void CommandLineTest::optionsChooseThePaceAndTheLook()
{
    QFETCH(QStringList, args);
    QFETCH(QString, pace);
    QFETCH(int, period);
    QFETCH(bool, calm);
    const CommandLine line = parse(args);
    // Checked before the pace is touched: a failed QVERIFY leaves the function, so the pointer is
    // followed only for a line that was accepted.
    QVERIFY(line.run);
    QCOMPARE(QString::fromLatin1(line.options.pace->name), pace);
    QCOMPARE(line.options.pace->period, period);
    QCOMPARE(line.options.calm, calm);
    QVERIFY(line.out.empty());
    QVERIFY(line.err.empty());
}

// Each row holds only the first line of the message; the usage after it is the same for all of
// them and is compared in the test itself.
void CommandLineTest::wrongOptionsAreRefusedWithTheUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("problem");
    QTest::newRow("unknown option") << QStringList{"--fast"} << "uchikomi: unknown option '--fast'";
    QTest::newRow("Qt's own option") << QStringList{"-platform", "offscreen"} << "uchikomi: unknown option '-platform'";
    QTest::newRow("unknown pace") << QStringList{"--pace", "slow"}
                                  << "uchikomi: unknown pace 'slow': choose easy, normal, hard or arcade";
    // Names are matched with their case, so EASY is refused although easy exists.
    QTest::newRow("pace in capitals") << QStringList{"--pace=EASY"}
                                      << "uchikomi: unknown pace 'EASY': choose easy, normal, hard or arcade";
    QTest::newRow("no pace named") << QStringList{"--pace"}
                                   << "uchikomi: --pace needs a NAME: easy, normal, hard or arcade";
    QTest::newRow("an argument") << QStringList{"words.txt"} << "uchikomi: unexpected argument 'words.txt'";
    // Arguments are taken from left to right and the first wrong one ends the reading. The --help
    // after it would give status 0 if it were reached.
    QTest::newRow("the first wrong one") << QStringList{"--calm", "--nope", "--help"}
                                         << "uchikomi: unknown option '--nope'";
    QTest::newRow("an empty argument") << QStringList{""} << "uchikomi: unexpected argument ''";
    QTest::newRow("an empty pace") << QStringList{"--pace", ""}
                                   << "uchikomi: unknown pace '': choose easy, normal, hard or arcade";
    // What is echoed cannot drive the terminal: control characters are shown escaped.
    QTest::newRow("a title sequence") << QStringList{"\x1b]0;owned\x07"}
                                      << "uchikomi: unexpected argument '\\x1B]0;owned\\x07'";
    QTest::newRow("a colour in a pace") << QStringList{"--pace=\x1b[31measy"}
                                        << "uchikomi: unknown pace '\\x1B[31measy': choose easy, normal, hard or arcade";
    // U+009B is the two bytes C2 9B in UTF-8, and each is escaped by itself. The line end becomes
    // \x0A, which keeps the problem on one line, as the test's split at the first line end needs.
    QTest::newRow("a C1 control and a line end") << QStringList{QString::fromUtf8("--\u009b2J\nx")}
                                                 << "uchikomi: unknown option '--\\xC2\\x9B2J\\x0Ax'";
    // The counterpart of the row above: bytes beyond ASCII are not escaped as such, only those of
    // control characters.
    QTest::newRow("Japanese is shown as it is") << QStringList{QString::fromUtf8("速く")}
                                                << QString::fromUtf8("uchikomi: unexpected argument '速く'");
    QTest::newRow("no list named") << QStringList{"--calm", "--words"}
                                   << "uchikomi: --words needs a NAME or FILE: default, japanese or a word source";
    // An empty list name counts as no name given, unlike an empty pace, which is reported as an
    // unknown pace ''.
    QTest::newRow("an empty list name") << QStringList{"--words="}
                                        << "uchikomi: --words needs a NAME or FILE: default, japanese or a word source";
    QTest::newRow("no guide setting") << QStringList{"--guide"} << "uchikomi: --guide needs on or off";
    QTest::newRow("a guide setting that is neither") << QStringList{"--guide", "yes"}
                                                     << "uchikomi: unknown guide setting 'yes': choose on or off";
    QTest::newRow("no spelling named") << QStringList{"--spelling"}
                                       << "uchikomi: --spelling needs a NAME: hepburn or kunrei";
    QTest::newRow("an unknown spelling") << QStringList{"--spelling=nihon"}
                                         << "uchikomi: unknown spelling 'nihon': choose hepburn or kunrei";
    QTest::newRow("a spelling in capitals") << QStringList{"--spelling", "Kunrei"}
                                            << "uchikomi: unknown spelling 'Kunrei': choose hepburn or kunrei";
    QTest::newRow("no input named") << QStringList{"--input"} << "uchikomi: --input needs a NAME: romaji, kana or ime";
    QTest::newRow("an unknown input") << QStringList{"--input=hiragana"}
                                      << "uchikomi: unknown input 'hiragana': choose romaji, kana or ime";
}

void CommandLineTest::wrongOptionsAreRefusedWithTheUsage()
{
    // One line naming the problem, then the usage, all on standard error; status 2.
    QFETCH(QStringList, args);
    QFETCH(QString, problem);
    const CommandLine line = parse(args);
    QVERIFY(!line.run);
    QCOMPARE(line.status, 2);
    QVERIFY(line.out.empty());
    const QString err = QString::fromStdString(line.err);
    QCOMPARE(err.section('\n', 0, 0), problem);
    // Takes everything from the second line to the end, the last line end included, so nothing may
    // stand between the problem and the usage. Comparing with the help output lets the usage be
    // reworded without touching the rows.
    QCOMPARE(err.section('\n', 1), QString::fromStdString(parse({"--help"}).out));
}

void CommandLineTest::helpListsEveryPaceWithItsWordTime()
{
    const CommandLine help = parse({"--help"});
    QVERIFY(!help.run);
    QCOMPARE(help.status, 0);
    QVERIFY(help.err.empty());
    const QString out = QString::fromStdString(help.out);
    QVERIFY(out.startsWith("usage: uchikomi [--pace NAME] [--calm] [--words NAME|FILE]\n"));
    // Each pace with the typing speeds bench/pace_table.sh works out under it.
    const std::pair<const char *, const char *> paceLines[] = {
        {"easy     40 ms a frame, a word on offer for 2.8 s", "default 2.2 3.1 4.4, japanese 1.8 2.6 3.9"},
        {"normal   25 ms a frame, a word on offer for 1.7 s (the default)", "default 3.9 5.4 7.7, japanese 3.1 4.7 7.0"},
        {"hard     16 ms a frame, a word on offer for 1.1 s", "default 7.3 10.2 14.6, japanese 5.9 8.8 13.1"},
        {"arcade   10 ms a frame, a word on offer for 0.69 s", "default 17.9 25.0 35.8, japanese 14.3 21.5 32.2"}};
    // The times are 69 frames of the pace: 69 x 40 ms is 2.76 s, shown as 2.8, and 69 x 10 ms is
    // 0.69 s. Less the 0.4 s for reading, 2.36 s and 0.29 s are left, which is why the first
    // default speed climbs from 2.2 to 17.9. A changed period or word time changes these lines
    // too.
    for (const auto &[pace, speeds] : paceLines) {
        // The two lines are searched for as one piece, line ends and indent included, so that
        // speeds standing under the wrong pace are noticed.
        const QString lines = QLatin1String(pace) + "\n" + QString(26, ' ') + QLatin1String(speeds) + "\n";
        QVERIFY2(out.contains(lines), qPrintable(lines));
    }
    // Fragments that end in or contain a line end also pin where the help text breaks, so
    // rewrapping it means changing them here.
    for (const char *line : {"answered in time, typed one by one after 0.4 s to read", "--calm", "--version",
                             "--words NAME|FILE\n", "default or japanese", "typed in romaji", "--guide on|off\n",
                             "--spelling hepburn|kunrei\n", "kunrei (si, tu, ti,", "--input romaji|kana|ime\n",
                             "JIS\n               kana layout"})
        QVERIFY2(out.contains(QLatin1String(line)), line);
    QCOMPARE(parse({"-h"}).out, help.out);
    // Help wins over whatever follows it; the version over what came before.
    QCOMPARE(parse({"--help", "--nope", ""}).out, help.out);
    QCOMPARE(parse({"--help", "--nope", ""}).status, 0);
    for (const QStringList &args : {QStringList{"--version"}, QStringList{"--calm", "--pace", "easy", "--version"}}) {
        const CommandLine version = parse(args);
        QVERIFY(!version.run);
        QCOMPARE(version.status, 0);
        QVERIFY(version.err.empty());
        QCOMPARE(version.out, std::string("uchikomi ") + UCHIKOMI_VERSION + "\n");
    }
}

void CommandLineTest::wordsNameTheListToPlay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("words");
    QTest::newRow("none: dat/name.dat") << QStringList{"--calm"} << "";
    QTest::newRow("a shipped list") << QStringList{"--words", "japanese"} << "japanese";
    // The space stays in the name because the arguments arrive already split. The option after it
    // shows that the value ends with its own argument.
    QTest::newRow("a path, with =") << QStringList{"--words=my words.txt", "--pace", "easy"} << "my words.txt";
    QTest::newRow("the last one counts") << QStringList{"--words", "a.txt", "--words", "default"} << "default";
}

// The option only names the list; the program reads it before the window.
void CommandLineTest::wordsNameTheListToPlay()
{
    QFETCH(QStringList, args);
    QFETCH(QString, words);
    const CommandLine line = parse(args);
    QVERIFY(line.run);
    QCOMPARE(QString::fromStdString(line.options.words), words);
    // Parsing leaves the list itself unread, so the files named in the rows need not exist.
    QVERIFY(line.options.chosenWords.empty());
}

void CommandLineTest::theGuideIsShownAndSpelledAsAsked_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("guide");
    QTest::addColumn<bool>("kunrei");
    QTest::newRow("nothing: shown, Hepburn") << QStringList() << true << false;
    QTest::newRow("off") << QStringList{"--guide", "off"} << false << false;
    QTest::newRow("on, with =") << QStringList{"--guide=on"} << true << false;
    QTest::newRow("Kunrei") << QStringList{"--spelling", "kunrei"} << true << true;
    QTest::newRow("Hepburn, with =") << QStringList{"--spelling=hepburn"} << true << false;
    // The two settings are followed separately although they are mixed: the guide goes off, on,
    // off and ends off; the spelling goes kunrei, hepburn and ends as Hepburn.
    QTest::newRow("the last of each counts")
        << QStringList{"--guide", "off", "--spelling", "kunrei", "--guide=on", "--spelling", "hepburn", "--guide", "off"}
        << false << false;
}

void CommandLineTest::theGuideIsShownAndSpelledAsAsked()
{
    QFETCH(QStringList, args);
    QFETCH(bool, guide);
    QFETCH(bool, kunrei);
    const CommandLine line = parse(args);
    QVERIFY(line.run);
    QCOMPARE(line.options.guide, guide);
    QCOMPARE(line.options.spelling, kunrei ? romaji::Style::kunrei : romaji::Style::hepburn);
}

void CommandLineTest::inputChoosesHowAWordInKanaIsTyped()
{
    QCOMPARE(parse({}).options.input, Input::romaji);
    QCOMPARE(parse({"--input", "kana"}).options.input, Input::kana);
    QCOMPARE(parse({"--input=ime"}).options.input, Input::ime);
    // Ends at romaji by the later option, not by default: the kana before it has to be replaced.
    QCOMPARE(parse({"--input", "kana", "--input", "romaji"}).options.input, Input::romaji);
}

void CommandLineTest::theBuiltGameAnswersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    // The expected text comes from the parser in this process, so the row checks that the program
    // passes text and status on unchanged; the wording is checked by the tests above.
    QTest::newRow("help") << QStringList{"--help"} << 0 << QString::fromStdString(parse({"--help"}).out) << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << QString("uchikomi " UCHIKOMI_VERSION "\n") << "";
    QTest::newRow("wrong pace") << QStringList{"--pace", "slow"} << 2 << ""
                                << QString::fromStdString(parse({"--pace", "slow"}).err);
    // Qt's own options may neither move nor mirror the window.
    QTest::newRow("Qt's options") << QStringList{"-qwindowgeometry", "300x300+7+9", "-reverse"} << 2 << ""
                                  << QString::fromStdString(parse({"-qwindowgeometry"}).err);
    // No practice list has been written beside the built game.
    QTest::newRow("no practice list yet") << QStringList{"--words", "practice"} << 2 << ""
                                          << "uchikomi: there is no practice list yet: uchikomi-progress --practice "
                                             "writes one from the games you have played\n";
    // A game to play and no display to play it on: one line, status 1.
    QTest::newRow("no display") << QStringList{"--calm"} << 1 << ""
                                << "uchikomi: cannot open the display: DISPLAY is not set\n";
}

void CommandLineTest::theBuiltGameAnswersWithoutADisplay()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const Run run = runGame(args);
    // Standard error is compared first, because the test stops at the first difference and this
    // text tells best what went wrong, the timeout of runGame included.
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, out);
    QCOMPARE(run.status, status);
}

// What uchikomi-words refuses stops the game with status 2, naming the file
// or the line, before Qt starts; what it warns about is printed and the game
// goes on to start (here it then finds no display).
void CommandLineTest::aListTheGameCannotPlayStopsItBeforeAnyDisplay()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Gives false for a file that cannot be opened or is written short. The file is closed as the
    // lambda returns, so the game started later finds all the bytes.
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write("refused.txt", "\xE3\x81\xAD\xE3\x81\x93\nne\tko\n"));
    // Only the first of the two lines needs an input method, hence exactly one warning below.
    QVERIFY(write("warned.txt", "\xE5\xAD\xA6\xE6\xA0\xA1\n\xE3\x81\xAD\xE3\x81\x93\n"));

    const QString missing = dir.filePath("missing.txt");
    Run run = runGame({"--words", missing});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, missing + ": error: cannot read it: No such file or directory\n");
    QCOMPARE(run.out, QString());

    const QString refused = dir.filePath("refused.txt");
    run = runGame({"--words=" + refused});
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, refused + ":2: error: the reading 'ko' is not kana: 'k' (U+006B) cannot be typed in romaji; "
                                "a reading holds only hiragana, katakana and \u30FC\n"
                     + refused + ": refused, the game does not start\n");

    const QString warned = dir.filePath("warned.txt");
    run = runGame({"--words", warned});
    QVERIFY2(run.status != 2 && run.status != 0, qPrintable(run.err));
    // Only the start is compared, since the message about the display follows the warning in the
    // same stream.
    QVERIFY2(run.err.startsWith(warned + ":1: warning: '\u5B66\u6821' needs an input method to type"),
             qPrintable(run.err));
    QVERIFY2(run.err.count("warning:") == 1, qPrintable(run.err));
}

// What Qt says as it starts reaches standard error once the window can open;
// a start that fails for another reason than the display is told in Qt's words.
void CommandLineTest::qtsOwnStartMessagesAreHeldBackNotLost()
{
    // Gives the game an empty home and runtime directory, so that no settings of the user running
    // the test come in. It is removed at the end of the test.
    QTemporaryDir home;
    QProcessEnvironment environment;
    environment.insert("HOME", home.path());
    environment.insert("XDG_RUNTIME_DIR", home.path());
    environment.insert("QT_QPA_PLATFORM", "bogus");
    const Run bogus = runGame({}, environment);
    // Status 1 also shows that the game exited by itself: a process ended by a fatal abort would
    // come back from runGame as -2.
    QCOMPARE(bogus.status, 1);
    QVERIFY2(bogus.err.contains(QLatin1String("\"bogus\"")), qPrintable(bogus.err));
    QVERIFY2(!bogus.err.contains(QLatin1String("cannot open the display")), qPrintable(bogus.err));

    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Switches on a debug message that Qt writes while loading its platform plugin, so that there
    // is a start message to look for.
    environment.insert("QT_LOGGING_RULES", "qt.qpa.plugin=true");
    // runGame does not fit here: with the offscreen platform the game opens its window and stays
    // running, so it would only be killed after 20 s.
    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(QStringLiteral(UCHIKOMI_GAME), {});
    QByteArray err;
    // At most 100 rounds of up to 100 ms, about 10 s. The output is appended because the message
    // may arrive in pieces.
    for (int i = 0; i < 100 && !err.contains("Successfully loaded Qt platform plugin"); ++i) {
        game.waitForReadyRead(100);
        err += game.readAllStandardError();
    }
    // Has to be read before the kill. A game still running shows that the message came out after a
    // successful start and not as part of a failing exit.
    const bool running = game.state() == QProcess::Running;
    game.kill();
    game.waitForFinished();
    QVERIFY2(running, err.constData());
    QVERIFY2(err.contains("Successfully loaded Qt platform plugin \"offscreen\""), err.constData());
}

// No application object is made, so the test itself needs no display either; QProcess manages
// without an event loop through its waitFor calls.
QTEST_APPLESS_MAIN(CommandLineTest)
#include "test_command_line.moc"
