// The history file's format: the line the game writes for a game, the lines
// the reader takes and the ones it refuses and counts, what an append adds
// to the file's end, the time stamp and the mean answer time.

#include "game/history.h"
#include "support/bytes.h"

#include <QTest>

#include <cstdlib>
#include <ctime>

namespace {

// Checks the history format as text in memory: writing a game, reading a line or a whole file,
// joining an append to the file's end, the time stamp and the mean answer time. Most cases start
// from one sample game held twice, as the struct built here and as the text aLine, and change one
// field on both sides. The two must therefore agree field by field, because the writing, reading
// and appending tests compare one with the other. The time stamp test alone changes process state,
// the TZ variable, and puts it back.
PlayedGame aGame()
{
    PlayedGame g;
    g.ended = "2026-12-16T12:34:56+09:00";
    g.pace = "normal";
    g.calm = false;
    g.words = "name.dat";
    g.outcome = GameEnd::gameover;
    g.level = 3;
    g.score = 4120;
    g.right = 31;
    g.missed = 7;
    g.letters = 142;
    g.answerMs = 1183;
    g.keys = 166;
    return g;
}

// Twelve fields and no line end; withField counts them from 0 (the end time) to 11 (the keys). A
// value changed here must change in aGame() too, and in the rows below that spell out a whole
// line.
const QByteArray aLine = "2026-12-16T12:34:56+09:00,normal,0,name.dat,gameover,3,4120,31,7,142,1183,166";

// The sample line with one field replaced.
QByteArray withField(int index, const QByteArray &value)
{
    // The split takes no notice of quotes, which works because no field of the sample holds a
    // comma. The value goes in raw, so a row that needs quotes brings its own, doubled ones
    // included.
    QByteArrayList fields = aLine.split(',');
    fields[index] = value;
    return fields.join(',');
}

} // namespace

// Lets a PlayedGame be a column of a test table and be fetched from it. It has to stand at global
// scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(PlayedGame)

class HistoryFormat : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: the one ending in _data fills the table, then its partner
    // runs once a row. Rename both together, or the partner's QFETCH finds no data.
    void aGameIsWrittenAsOneCsvLine_data();
    void aGameIsWrittenAsOneCsvLine();
    void linesThatFollowTheFormatAreTaken_data();
    void linesThatFollowTheFormatAreTaken();
    void linesThatBreakARuleAreRefused_data();
    void linesThatBreakARuleAreRefused();
    void theFileIsReadLineByLineCountingWhatCannotBeRead_data();
    void theFileIsReadLineByLineCountingWhatCannotBeRead();
    void anAppendStartsANewFileWithTheHeaderAndEndsACutLine_data();
    void anAppendStartsANewFileWithTheHeaderAndEndsACutLine();
    void aCutLineClosedOffByTheNextAppendNeverReadsAsAGame();
    void theEndIsLocalTimeWithItsOffset_data();
    void theEndIsLocalTimeWithItsOffset();
    void theMeanAnswerTimeIsRoundedFromTheFrames_data();
    void theMeanAnswerTimeIsRoundedFromTheFrames();
};

void HistoryFormat::aGameIsWrittenAsOneCsvLine_data()
{
    QTest::addColumn<PlayedGame>("game");
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("readBack"); // the name the line gives back

    QTest::newRow("a game over") << aGame() << aLine + "\n" << QByteArray("name.dat");
    // The table keeps a copy of each value, so g can be changed for the next row without touching
    // the rows already added.
    PlayedGame g = aGame();
    g.outcome = GameEnd::clear;
    g.level = 10;
    g.calm = true;
    g.pace = "easy";
    QTest::newRow("a clear, calm and easy")
        << g << QByteArray("2026-12-16T12:34:56+09:00,easy,1,name.dat,clear,10,4120,31,7,142,1183,166\n")
        << QByteArray("name.dat");
    g = aGame();
    g.outcome = GameEnd::closed;
    g.right = 0;
    g.letters = 0;
    // An answer time that does not exist is written as an empty field, hence the two commas before
    // the last 0 in the expected line.
    g.answerMs = noAnswerTime;
    g.keys = 0;
    QTest::newRow("closed with nothing right: no answer time")
        << g << QByteArray("2026-12-16T12:34:56+09:00,normal,0,name.dat,closed,3,4120,0,7,0,,0\n")
        << QByteArray("name.dat");
    g = aGame();
    g.words = "my, \"own\" list.dat";
    QTest::newRow("a name with a comma and quotes is quoted")
        << g << withField(3, "\"my, \"\"own\"\" list.dat\"") + "\n" << QByteArray("my, \"own\" list.dat");
    g.words = "日本語.txt";
    QTest::newRow("UTF-8 as it is") << g << withField(3, "日本語.txt") + "\n" << QByteArray("日本語.txt");
    // The literal is broken before "d" because a hex escape would take that letter as one more
    // digit. LF, tab, DEL and the two-byte U+0085 give one U+FFFD each, four in all; a raw LF
    // would split the line in two.
    g.words = "a\nb\tc\x7f\xC2\x85" "d";
    QTest::newRow("controls, C1 ones included, become U+FFFD")
        << g << withField(3, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d") + "\n"
        << QByteArray("a\xEF\xBF\xBD" "b\xEF\xBF\xBD" "c\xEF\xBF\xBD\xEF\xBF\xBD" "d");
    g.words = "a\"b.dat";
    QTest::newRow("a quote with no comma is quoted too") << g << withField(3, "\"a\"\"b.dat\"") + "\n"
                                                           << QByteArray("a\"b.dat");
    g.words = "\x82\xA0\xFF.dat";
    QTest::newRow("bytes that are no UTF-8 become U+FFFD")
        << g << withField(3, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.dat") + "\n"
        << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.dat");
}

// The columns in the header's order, LF at the end; the line reads back as
// the game, its name as the writer made it printable.
void HistoryFormat::aGameIsWrittenAsOneCsvLine()
{
    QFETCH(PlayedGame, game);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, readBack);

    const std::string written = historyLine(game);
    QCOMPARE(fromStd(written), line);

    PlayedGame back;
    // The reader takes a line without its LF, so the last byte is left off. The comparison above
    // has already shown that there is one.
    QVERIFY(readHistoryLine(std::string_view(written).substr(0, written.size() - 1), back));
    QCOMPARE(fromStd(back.words), readBack);
    // The writer may have replaced characters in the name, so the name read back, just checked on
    // its own, is put into the expected game. The comparison then covers the other fields.
    game.words = back.words;
    QVERIFY(back == game);
}

void HistoryFormat::linesThatFollowTheFormatAreTaken_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<PlayedGame>("game");

    QTest::newRow("the sample") << aLine << aGame();
    PlayedGame g = aGame();
    g.ended = "2026-12-16T03:34:56Z";
    QTest::newRow("UTC written with Z") << withField(0, "2026-12-16T03:34:56Z") << g;
    g.ended = "2028-02-29T23:59:59-03:30";
    QTest::newRow("a leap day, a negative offset") << withField(0, "2028-02-29T23:59:59-03:30") << g;
    g.ended = "2000-02-29T00:00:00Z";
    QTest::newRow("February 29 of 2000, a leap year") << withField(0, "2000-02-29T00:00:00Z") << g;
    g = aGame();
    g.pace = "arcade";
    QTest::newRow("every field quoted")
        << QByteArray("\"2026-12-16T12:34:56+09:00\",\"arcade\",\"0\",\"name.dat\",\"gameover\",\"3\",\"4120\","
                      "\"31\",\"7\",\"142\",\"1183\",\"166\"")
        << g;
    g = aGame();
    g.words = "";
    QTest::newRow("an empty name") << withField(3, "") << g;
    g.words = "a \"b\",c";
    QTest::newRow("quotes doubled inside quotes") << withField(3, "\"a \"\"b\"\",c\"") << g;
    g = aGame();
    g.level = 1;
    g.score = 0;
    g.right = 0;
    g.missed = 0;
    g.letters = 0;
    g.answerMs = noAnswerTime;
    g.keys = 0;
    g.outcome = GameEnd::closed;
    QTest::newRow("nothing answered at level 1")
        << QByteArray("2026-12-16T12:34:56+09:00,normal,0,name.dat,closed,1,0,0,0,0,,0") << g;
    g = aGame();
    // Cutting at the last comma leaves eleven fields, which is still a game. Its keys read as
    // noKeyCount, not as 0, which is a real count.
    g.keys = noKeyCount;
    QTest::newRow("a game of 0.2.0: no keys")
        << aLine.left(aLine.lastIndexOf(',')) << g;
    g = aGame();
    g.score = 2147483647;
    // 0 is a real answer time here, with 31 right answers; only an empty field stands for
    // noAnswerTime.
    g.answerMs = 0;
    QTest::newRow("the largest score, an answer time of 0")
        << withField(6, "2147483647").replace(",1183", ",0") << g;
}

void HistoryFormat::linesThatFollowTheFormatAreTaken()
{
    QFETCH(QByteArray, line);
    QFETCH(PlayedGame, game);

    PlayedGame read;
    // A score that no row expects, so a reader that returned true without filling in the game
    // would fail.
    read.score = -99;
    QVERIFY2(readHistoryLine(view(line), read), line.constData());
    QVERIFY(read == game);
}

void HistoryFormat::linesThatBreakARuleAreRefused_data()
{
    QTest::addColumn<QByteArray>("line");

    QTest::newRow("the header") << QByteArray(historyHeader);
    QTest::newRow("garbage") << QByteArray("\x01\x02 not a game at all");
    // The inner search finds the last comma and the outer one the comma before it, which leaves
    // ten fields. A line one field short is no error, as it is taken as a game without keys.
    QTest::newRow("two fields short") << aLine.left(aLine.lastIndexOf(',', aLine.lastIndexOf(',') - 1));
    QTest::newRow("a field more") << aLine + ",1";
    QTest::newRow("cut in the score") << aLine.left(aLine.indexOf(",4120") + 3);
    QTest::newRow("an open quote") << withField(3, "\"name.dat");
    QTest::newRow("a quote inside a bare field") << withField(3, "na\"me.dat");
    QTest::newRow("text after a closing quote") << withField(3, "\"name\".dat");
    QTest::newRow("no offset") << withField(0, "2026-12-16T12:34:56");
    QTest::newRow("a blank for the T") << withField(0, "2026-12-16 12:34:56+09:00");
    QTest::newRow("month 13") << withField(0, "2026-13-16T12:34:56+09:00");
    QTest::newRow("February 29 of a common year") << withField(0, "2026-02-29T12:34:56+09:00");
    QTest::newRow("hour 24") << withField(0, "2026-12-16T24:00:00+09:00");
    QTest::newRow("offset minutes 60") << withField(0, "2026-12-16T12:34:56+09:60");
    QTest::newRow("an unknown pace") << withField(1, "turbo");
    QTest::newRow("a pace in capitals") << withField(1, "Normal");
    QTest::newRow("calm 2") << withField(2, "2");
    QTest::newRow("a control in the name") << withField(3, "na\tme");
    QTest::newRow("a name that is no UTF-8") << withField(3, "\x82\xA0");
    QTest::newRow("an overlong form in the name") << withField(3, "\xE0\x80\xAF.dat");
    QTest::newRow("a surrogate in the name") << withField(3, "\xED\xA0\x80.dat");
    QTest::newRow("DEL in the name") << withField(3, "na\x7Fme");
    // 2100 divides by 100 but not by 400, so it has no February 29, while 2000 in the table of
    // good lines has one.
    QTest::newRow("February 29 of 2100, no leap year") << withField(0, "2100-02-29T12:00:00+09:00");
    QTest::newRow("an unknown outcome") << withField(4, "won");
    QTest::newRow("level 0") << withField(5, "0");
    QTest::newRow("level 11") << withField(5, "11");
    // The sample's level is 3, and a clear is a game only at level 10.
    QTest::newRow("a clear below level 10") << withField(4, "clear");
    QTest::newRow("a negative score") << withField(6, "-5");
    QTest::newRow("a score past 32 bits") << withField(6, "2147483648");
    QTest::newRow("a sign on a count") << withField(7, "+31");
    QTest::newRow("a blank in a count") << withField(8, " 7");
    QTest::newRow("letters as a fraction") << withField(9, "14.2");
    // The answer time is empty exactly when nothing was right. This row empties it beside 31 right
    // answers; the next keeps 1183 beside none.
    QTest::newRow("no answer time with answers right") << withField(10, "");
    QTest::newRow("an answer time with nothing right") << withField(7, "0");
    QTest::newRow("keys left empty") << withField(11, "");
    QTest::newRow("keys as a negative number") << withField(11, "-1");
    QTest::newRow("an empty line") << QByteArray();
}

// Each of these is skipped and counted by the reader: none is a game.
void HistoryFormat::linesThatBreakARuleAreRefused()
{
    QFETCH(QByteArray, line);

    PlayedGame read = aGame();
    // A marker to show that a refused line leaves the caller's game as it was, with no name half
    // filled in.
    read.words = "untouched";
    QVERIFY(!readHistoryLine(view(line), read));
    QCOMPARE(read.words, std::string("untouched"));
}

void HistoryFormat::theFileIsReadLineByLineCountingWhatCannotBeRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("games");
    QTest::addColumn<int>("skipped");

    const QByteArray header = QByteArray(historyHeader) + "\n";
    QTest::newRow("nothing") << QByteArray() << 0 << 0;
    QTest::newRow("the header alone") << header << 0 << 0;
    QTest::newRow("two games") << header + aLine + "\n" + aLine + "\n" << 2 << 0;
    QTest::newRow("no header") << aLine + "\n" << 1 << 0;
    // All twelve fields are there, but without an LF the line counts as cut: keys of 166 cut to 16
    // would look just as whole.
    QTest::newRow("the last line cut short") << header + aLine + "\n" + aLine << 1 << 1;
    // The first 30 bytes end inside the pace, at "norm".
    QTest::newRow("a cut line ended by a later append")
        << header + aLine.left(30) + "\n" + aLine + "\n" << 1 << 1;
    // A repeated header is neither a game nor a skipped line.
    QTest::newRow("a header again, from two games starting the file at once")
        << header + aLine + "\n" + header + aLine + "\n" << 2 << 0;
    // The unknown header and its line of thirteen fields are skipped, one each. The last line is
    // still read, since each line is judged by itself and not by the header above it.
    QTest::newRow("a header of another version, and its lines")
        << QByteArray(historyHeader) + ",typed\n" + aLine + ",80\n" + aLine + "\n" << 1 << 2;
    QTest::newRow("a history begun by 0.2.0, a game of each")
        << QByteArray(historyHeader).left(QByteArray(historyHeader).lastIndexOf(',')) + "\n"
            + aLine.left(aLine.lastIndexOf(',')) + "\n" + aLine + "\n" << 2 << 0;
    QTest::newRow("CR LF and a byte-order mark, as a spreadsheet saves")
        << "\xEF\xBB\xBF" + QByteArray(historyHeader) + "\r\n" + aLine + "\r\n" << 1 << 0;
    QTest::newRow("blank lines") << header + "\n\n" + aLine + "\n\r\n" << 1 << 0;
    // The twelve zero bytes have no LF among them and count as one skipped line.
    QTest::newRow("zeros from a torn tail") << header + aLine + "\n" + QByteArray(12, '\0') << 1 << 1;
    QTest::newRow("a game out of range among good ones")
        << header + aLine + "\n" + withField(5, "12") + "\n" + aLine + "\n" << 2 << 1;
}

void HistoryFormat::theFileIsReadLineByLineCountingWhatCannotBeRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, games);
    QFETCH(int, skipped);

    const History history = readHistory(view(bytes));
    QCOMPARE(static_cast<int>(history.games.size()), games);
    QCOMPARE(history.skipped, skipped);
    // Comparing each game, and not just their number, catches a line that was taken but misread.
    // The loop works on copies, so the keys can be filled in.
    for (PlayedGame g : history.games) {
        // A game of 0.2.0 is the sample without its keys.
        if (g.keys == noKeyCount)
            g.keys = aGame().keys;
        QVERIFY(g == aGame());
    }
}

void HistoryFormat::anAppendStartsANewFileWithTheHeaderAndEndsACutLine_data()
{
    QTest::addColumn<bool>("empty");
    QTest::addColumn<bool>("ended");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray line = aLine + "\n";
    QTest::newRow("a new or empty file") << true << true << QByteArray(historyHeader) + "\n" + line;
    QTest::newRow("a file whose last line is whole") << false << true << line;
    // The lone quote spoils the cut line for good. A line cut to end in "16" becomes 16", a quote
    // inside a bare field, which is refused; with a bare LF it would pass as a game of 16 keys.
    QTest::newRow("a file whose last line was cut short") << false << false << "\"\n" + line;
}

// One write holds it all, so the line never lands half on a line of its own.
void HistoryFormat::anAppendStartsANewFileWithTheHeaderAndEndsACutLine()
{
    QFETCH(bool, empty);
    QFETCH(bool, ended);
    QFETCH(QByteArray, bytes);
    QCOMPARE(fromStd(historyAppendBytes(empty, ended, historyLine(aGame()))), bytes);
}

// Wherever a line of the game's was cut, once the next append has closed it
// off it is not read as a game, not even cut inside its last number or
// right before its line end.
void HistoryFormat::aCutLineClosedOffByTheNextAppendNeverReadsAsAGame()
{
    // The second game adds a quoted name with a comma and an empty answer time, so that cuts also
    // fall inside quotes and beside an empty field.
    for (const PlayedGame &game : {aGame(), []{
             PlayedGame g = aGame();
             g.words = "my, \"own\" list";
             g.right = 0;
             g.answerMs = noAnswerTime;
             return g;
         }()}) {
        const std::string line = historyLine(game);
        // The last cut drops only the LF. A cut at the full size would leave a whole line, which
        // needs no closing off.
        for (size_t cut = 1; cut < line.size(); ++cut) {
            // A cut just after the first of two doubled quotes is the hard case: the added quote
            // completes the pair and the field is still open at the LF. The reader must end it
            // there, or it would swallow the good line that follows.
            const std::string bytes = line.substr(0, cut) + historyAppendBytes(false, false, line);
            const History history = readHistory(bytes);
            QVERIFY2(history.games.size() == 1 && history.skipped == 1,
                     qPrintable(QStringLiteral("cut after %1 bytes of %2").arg(cut).arg(QString::fromStdString(line))));
        }
    }
}

void HistoryFormat::theEndIsLocalTimeWithItsOffset_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QByteArray>("ended");

    // 2026-12-16 03:34:56 UTC
    QTest::newRow("nine hours east") << QByteArray("JST-9") << QByteArray("2026-12-16T12:34:56+09:00");
    QTest::newRow("UTC") << QByteArray("UTC0") << QByteArray("2026-12-16T03:34:56+00:00");
    QTest::newRow("five hours west, the day before") << QByteArray("EST5") << QByteArray("2026-12-15T22:34:56-05:00");
    QTest::newRow("a half hour") << QByteArray("IST-5:30") << QByteArray("2026-12-16T09:04:56+05:30");
    QTest::newRow("a half hour west") << QByteArray("NST3:30") << QByteArray("2026-12-16T00:04:56-03:30");
}

void HistoryFormat::theEndIsLocalTimeWithItsOffset()
{
    QFETCH(QByteArray, zone);
    QFETCH(QByteArray, ended);

    const QByteArray before = qgetenv("TZ");
    // qgetenv returns an empty value both for an unset TZ and for an empty one, so whether it was
    // set is kept apart. Both are read before the test zone goes in.
    const bool had = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", zone);
    tzset();
    const std::string text = isoLocalTime(static_cast<std::time_t>(1797392096));
    if (had)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
    // The C library takes up the restored zone here. This comes before the comparison because a
    // failing QCOMPARE returns at once and would leave the test zone to later tests.
    tzset();
    QCOMPARE(fromStd(text), ended);
}

void HistoryFormat::theMeanAnswerTimeIsRoundedFromTheFrames_data()
{
    // Frames are the sum over all right answers, and the mean is frames times period divided by
    // right, a half rounding up: 20 * 10 / 3 is 66.7 and gives 67, 1 * 1 / 2 gives 1. The values
    // streamed into a row must have exactly the column's type, hence the casts.
    QTest::addColumn<qint64>("frames");
    QTest::addColumn<int>("right");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("ms");

    QTest::newRow("nothing right") << qint64(0) << 0 << 25 << int(noAnswerTime);
    QTest::newRow("one answer of 48 frames at 25 ms") << qint64(48) << 1 << 25 << 1200;
    QTest::newRow("a third of a millisecond rounds down") << qint64(10) << 3 << 10 << 33;
    QTest::newRow("two thirds round up") << qint64(20) << 3 << 10 << 67;
    QTest::newRow("a half rounds up") << qint64(1) << 2 << 1 << 1;
    // No frames but four right answers is a mean of 0; noAnswerTime is for no right answers.
    QTest::newRow("at the first frame") << qint64(0) << 4 << 40 << 0;
}

void HistoryFormat::theMeanAnswerTimeIsRoundedFromTheFrames()
{
    QFETCH(qint64, frames);
    QFETCH(int, right);
    QFETCH(int, period);
    QFETCH(int, ms);
    QCOMPARE(meanAnswerMs(frames, right, period), ms);
}

// These tests need no application object or event loop, so main creates none.
QTEST_APPLESS_MAIN(HistoryFormat)
#include "test_history.moc"
