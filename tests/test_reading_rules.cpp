/*
 * Checks how numbers and lines are read from bytes, and how dat/my.dat and dat/name.dat fill the
 * records and the word list. The first two tests drive TextReader directly. The others lay out a
 * temporary folder with RulesFolder, run load on it and compare the Loaded it returns, whose
 * starting markers tell a value never stored from one stored as 0 or empty. Records are read
 * before words, so a failure in the first file must leave the word list alone, while a failure to
 * open the second comes after the records are stored.
 */
#include "game/game_error.h"
#include "game/records.h"
#include "game/text_reader.h"
#include "support/bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <sys/stat.h>

namespace {

// Copies by length, so a NUL byte inside a row's input reaches the reader instead of ending the
// text.
std::string toStd(const QByteArray &bytes)
{
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Marks entries of the word list that the loader must not have touched.
const char untouched[] = "(untouched)";

// A game folder with dat/ in a temporary directory.
class RulesFolder {
public:
    // Makes dat/ up front, because opening a file for writing does not create its folder.
    RulesFolder() { QDir(dir_.path()).mkdir("dat"); }

    std::string path() const { return dir_.path().toStdString(); }

    // QVERIFY and QCOMPARE return from the function they stand in, so helpers that use them return
    // void. A failed check marks the test as failed and ends the helper, but the test body runs
    // on.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir_.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    void makeFolder(const QString &name) { QVERIFY(QDir(dir_.path()).mkpath(name)); }
    // The pipe gets no writer, so an ordinary blocking open for reading would wait on it.
    void makePipe(const QString &name) { QCOMPARE(::mkfifo(QFile::encodeName(dir_.filePath(name)).constData(), 0644), 0); }
    // The order turns round here: QFile::link takes the target first and the name of the new link
    // second.
    void link(const QString &name, const QString &target) { QVERIFY(QFile::link(target, dir_.filePath(name))); }
    void removeFolder(const QString &name) { QVERIFY(QDir(dir_.filePath(name)).removeRecursively()); }

private:
    // Deletes the folder with its contents when the RulesFolder goes out of scope, so no row sees
    // another row's files.
    QTemporaryDir dir_;
};

struct Loaded {
    // No row expects -7 from a file, so finding it after a load means the loader never stored the
    // field.
    int32_t clearLv = -7;
    int32_t hiScore = -7;
    std::string words[wordCount];
    // Stays 0 unless an IoError was caught; the rows expect 103 for a file that cannot be opened
    // and 106 for a bad number.
    int code = 0;
};

// Runs the loader once and keeps what it had stored up to the moment it threw: the fields go in by
// reference, so values written before the exception remain in the result. Exceptions other than
// IoError are not caught here.
Loaded load(const RulesFolder &folder)
{
    Loaded loaded;
    // Marks the entries before the call, so one that was skipped differs from one that was set to
    // an empty word.
    for (std::string &w : loaded.words)
        w = untouched;
    try {
        loadRecordsAndWords(folder.path(), folder.path(), loaded.clearLv, loaded.hiScore, loaded.words);
    } catch (const IoError &e) {
        loaded.code = e.code();
    }
    return loaded;
}

} // namespace

class ReadingRules : public QObject {
    Q_OBJECT

private slots:
    void aNumberTakesItsTextAndLeavesTheByteAfterIt_data();
    void aNumberTakesItsTextAndLeavesTheByteAfterIt();
    void linesEndAtCarriageReturnAndInputEndsAtCtrlZ_data();
    void linesEndAtCarriageReturnAndInputEndsAtCtrlZ();
    void theRecordsFileKeepsEachValueAsItIsRead_data();
    void theRecordsFileKeepsEachValueAsItIsRead();
    void aFileThatCannotBeOpenedReports103AndLeavesTheWords_data();
    void aFileThatCannotBeOpenedReports103AndLeavesTheWords();
    void theWordListFillsEveryEntryLineByLine_data();
    void theWordListFillsEveryEntryLineByLine();
};

void ReadingRules::aNumberTakesItsTextAndLeavesTheByteAfterIt_data()
{
    QTest::addColumn<QByteArray>("input");
    // What readNumber returns; the next column is the code it writes through its argument, 0 or
    // 106.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("rest"); // what a line read right after gives

    QTest::newRow("empty input reads 0") << QByteArray() << 0 << 0 << QByteArray();
    QTest::newRow("only blanks read 0") << QByteArray(" \t\r\n ") << 0 << 0 << QByteArray();
    QTest::newRow("blank ends the text") << QByteArray("12 abc") << 12 << 0 << QByteArray(" abc");
    QTest::newRow("empty lines passed over") << QByteArray("\r\n\r\n  7\r\n9") << 7 << 0 << QByteArray();
    // The length is given because the NUL would otherwise end the input, and the literal is split
    // so that the digit 5 is not taken into the escape before it.
    QTest::newRow("NUL and control bytes are blanks") << QByteArray("\0\x01\x1F" "5\t", 5) << 5 << 0 << QByteArray("\t");
    QTest::newRow("leading plus") << QByteArray("+5") << 5 << 0 << QByteArray();
    QTest::newRow("leading zeros") << QByteArray("007") << 7 << 0 << QByteArray();
    QTest::newRow("lowest value") << QByteArray("-2147483648") << INT_MIN << 0 << QByteArray();
    QTest::newRow("highest value") << QByteArray("2147483647") << INT_MAX << 0 << QByteArray();
    QTest::newRow("one above the range") << QByteArray("2147483648") << 0 << 106 << QByteArray();
    QTest::newRow("one below the range") << QByteArray("-2147483649") << 0 << 106 << QByteArray();
    QTest::newRow("hex") << QByteArray("$FF") << 255 << 0 << QByteArray();
    QTest::newRow("hex in small letters") << QByteArray("$7fffFFFF") << INT_MAX << 0 << QByteArray();
    // All 32 bits set, read as a signed number, give -1; hex thus accepts patterns whose unsigned
    // value would be out of range in decimal.
    QTest::newRow("hex is a 32-bit pattern") << QByteArray("$FFFFFFFF") << -1 << 0 << QByteArray();
    QTest::newRow("hex with leading zeros") << QByteArray("$000000000010") << 16 << 0 << QByteArray();
    QTest::newRow("hex beyond 32 bits") << QByteArray("$100000000") << 0 << 106 << QByteArray();
    QTest::newRow("dollar alone") << QByteArray("$") << 0 << 106 << QByteArray();
    // A bad byte in hex discards the digits before it, unlike decimal, where "1-2" gives 1.
    QTest::newRow("no hex digit stores 0") << QByteArray("$1G") << 0 << 106 << QByteArray();
    QTest::newRow("signed hex") << QByteArray("-$5") << 0 << 106 << QByteArray();
    QTest::newRow("minus alone") << QByteArray("-") << 0 << 106 << QByteArray();
    // The CR ends the text after the sign alone; the 4 on the next line is not joined to it.
    QTest::newRow("plus alone") << QByteArray("+\r\n4") << 0 << 106 << QByteArray();
    QTest::newRow("second sign") << QByteArray("--5") << 0 << 106 << QByteArray();
    QTest::newRow("sign after digits") << QByteArray("1-2") << 1 << 106 << QByteArray();
    // On a bad byte the digits before it come back without their sign, so this gives 12 and not
    // -12.
    QTest::newRow("letter drops the sign") << QByteArray("-12x") << 12 << 106 << QByteArray();
    QTest::newRow("letter after digits") << QByteArray("3x\r\n50") << 3 << 106 << QByteArray();
    QTest::newRow("letter first") << QByteArray("x12") << 0 << 106 << QByteArray();
    // With the sign dropped, 2147483648 is one above the highest value, so 0 comes back instead of
    // the digits.
    QTest::newRow("digits before a letter out of range") << QByteArray("-2147483648x") << 0 << 106 << QByteArray();
    QTest::newRow("bytes above 127 are text") << QByteArray("\xA0" "5") << 0 << 106 << QByteArray();
    QTest::newRow("code-page-932 letter after digits") << QByteArray("12\x82\xA0 9") << 12 << 106 << QByteArray(" 9");
    // The 32 bytes are the 31 zeros and the 7; "42" stays in the input for the next read.
    QTest::newRow("32 bytes at most") << QByteArray(31, '0') + "742" << 7 << 0 << QByteArray("42");
    // The first 32 digits are taken together and are out of range; the last 8 stay unread.
    QTest::newRow("40 digits") << QByteArray("1234567890123456789012345678901234567890") << 0 << 106
                               << QByteArray("34567890");
    // Reaching the end of input before a number is no error: it gives 0 with code 0, like empty
    // input.
    QTest::newRow("Ctrl-Z before the number") << QByteArray("\x1A" "5") << 0 << 0 << QByteArray();
    QTest::newRow("Ctrl-Z ends the text") << QByteArray("7\x1A" "8") << 7 << 0 << QByteArray();
}

// A number is its bytes above 32 (at most 32 of them), parsed whole; the byte that ends it stays.
void ReadingRules::aNumberTakesItsTextAndLeavesTheByteAfterIt()
{
    QFETCH(QByteArray, input);
    QFETCH(int, value);
    QFETCH(int, result);
    QFETCH(QByteArray, rest);

    TextReader in(toStd(input));
    // Starts at -1 because a good read must write 0 over it.
    int got = -1;
    QCOMPARE(in.readNumber(got), value);
    QCOMPARE(got, result);
    // Has to follow readNumber, since it shows where the number left the reader.
    QCOMPARE(fromStd(in.readLine()), rest);
}

void ReadingRules::linesEndAtCarriageReturnAndInputEndsAtCtrlZ_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArrayList>("lines"); // the first four, each read then skipped

    QTest::newRow("CR LF") << QByteArray("ab\r\ncd") << QByteArrayList{"ab", "cd", "", ""};
    QTest::newRow("CR alone") << QByteArray("ab\rcd\r") << QByteArrayList{"ab", "cd", "", ""};
    QTest::newRow("LF alone is a byte of the line") << QByteArray("ab\ncd\n") << QByteArrayList{"ab\ncd\n", "", "", ""};
    // skipLine takes the CR and the first LF; the second LF becomes the first byte of the next
    // line.
    QTest::newRow("only one LF belongs to the line end")
        << QByteArray("ab\r\n\ncd") << QByteArrayList{"ab", "\ncd", "", ""};
    // CR LF ends the first line, one CR the second and another CR the third, which leaves x as the
    // fourth.
    QTest::newRow("empty lines") << QByteArray("\r\n\r\rx") << QByteArrayList{"", "", "", "x"};
    QTest::newRow("blanks are kept") << QByteArray(" a b \r\n\t") << QByteArrayList{" a b ", "\t", "", ""};
    QTest::newRow("nothing after Ctrl-Z") << QByteArray("ab\r\ncd\x1A" "ef\r\ngh") << QByteArrayList{"ab", "cd", "", ""};
    QTest::newRow("Ctrl-Z first") << QByteArray("\x1A" "ab\r\n") << QByteArrayList{"", "", "", ""};
    QTest::newRow("empty input") << QByteArray() << QByteArrayList{"", "", "", ""};
}

// A line ends at CR with at most one LF after it; nothing after the first byte 26 exists.
void ReadingRules::linesEndAtCarriageReturnAndInputEndsAtCtrlZ()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArrayList, lines);

    TextReader in(toStd(input));
    QByteArrayList got;
    for (int i = 0; i < lines.size(); ++i) {
        got << fromStd(in.readLine());
        // readLine stops before the CR and leaves it there; without this step the next readLine
        // would meet the same CR and give an empty line.
        in.skipLine();
    }
    QCOMPARE(got, lines);
}

void ReadingRules::theRecordsFileKeepsEachValueAsItIsRead_data()
{
    QTest::addColumn<QByteArray>("records");
    QTest::addColumn<int>("clearLv");
    QTest::addColumn<int>("hiScore");
    QTest::addColumn<int>("code");

    QTest::newRow("as written") << QByteArray("3\r\n850\r\n") << 3 << 850 << 0;
    QTest::newRow("empty file") << QByteArray() << 0 << 0 << 0;
    QTest::newRow("rest of a line skipped") << QByteArray("12 abc\r\n345") << 12 << 345 << 0;
    QTest::newRow("empty first line") << QByteArray("\r\n7\r\n9\r\n") << 7 << 9 << 0;
    // LF ends no line, so 800 still belongs to the first line and is skipped with it; the second
    // number meets the end of input and reads 0.
    QTest::newRow("LF line ends make one line") << QByteArray("5\n800\n") << 5 << 0 << 0;
    QTest::newRow("one number") << QByteArray("6") << 6 << 0 << 0;
    QTest::newRow("negative and hex") << QByteArray("-5\r\n$10\r\n") << -5 << 16 << 0;
    QTest::newRow("Ctrl-Z before the numbers") << QByteArray("\x1A" "5\r\n6\r\n") << 0 << 0 << 0;
    // The 3 before the bad byte is stored before the error is raised; the second number is not
    // reached and keeps -7.
    QTest::newRow("first number no number") << QByteArray("3x\r\n50") << 3 << -7 << 106;
    QTest::newRow("second number no number") << QByteArray("4\r\n-12x\r\n") << 4 << 12 << 106;
    // The number does not fit 32 bits, so 0 replaces the -7 before the load stops with 106.
    QTest::newRow("second number out of range") << QByteArray("4\r\n99999999999\r\n") << 4 << 0 << 106;
}

// Each record is stored as soon as it is read; a bad number stops the load before the word list.
void ReadingRules::theRecordsFileKeepsEachValueAsItIsRead()
{
    QFETCH(QByteArray, records);
    QFETCH(int, clearLv);
    QFETCH(int, hiScore);
    QFETCH(int, code);

    RulesFolder folder;
    folder.write("dat/my.dat", records);
    // A good word list is present in each row, so a first entry that still holds the marker shows
    // that the load stopped before reaching it.
    folder.write("dat/name.dat", "word\r\n");

    const Loaded loaded = load(folder);
    QCOMPARE(loaded.code, code);
    QCOMPARE(loaded.clearLv, clearLv);
    QCOMPARE(loaded.hiScore, hiScore);
    QCOMPARE(fromStd(loaded.words[0]), QByteArray(code == 0 ? "word" : untouched));
}

void ReadingRules::aFileThatCannotBeOpenedReports103AndLeavesTheWords_data()
{
    // Bare literals in the rows become QString values, as Qt Test converts them; columns of bytes
    // need QByteArray spelled out.
    QTest::addColumn<QString>("records"); // "file", "missing", "folder", "pipe", "device" or "no dat"
    QTest::addColumn<QString>("wordList");
    // True where the records file is good: its 4 and 90 must then be stored although the word list
    // fails afterwards.
    QTest::addColumn<bool>("recordsRead");

    QTest::newRow("no records file") << "missing" << "file" << false;
    QTest::newRow("records file is a folder") << "folder" << "file" << false;
    QTest::newRow("no dat folder") << "no dat" << "no dat" << false;
    QTest::newRow("no word list") << "file" << "missing" << true;
    QTest::newRow("word list is a folder") << "file" << "folder" << true;
    // Neither may stall the start: a pipe waits for a writer, a device never ends.
    QTest::newRow("records file is a pipe") << "pipe" << "file" << false;
    QTest::newRow("word list is a pipe") << "file" << "pipe" << true;
    QTest::newRow("records file links to a device") << "device" << "file" << false;
    QTest::newRow("word list links to a device") << "file" << "device" << true;
}

// Whatever stops an open, the error is 103 and the word list stays as it was.
void ReadingRules::aFileThatCannotBeOpenedReports103AndLeavesTheWords()
{
    QFETCH(QString, records);
    QFETCH(QString, wordList);
    QFETCH(bool, recordsRead);

    RulesFolder folder;
    // Puts one file in place in the state that how names; "missing" and "no dat" match no branch
    // and create nothing.
    const auto lay = [&folder](const QString &how, const QString &name, const QByteArray &bytes) {
        if (how == "file")
            folder.write(name, bytes);
        else if (how == "folder")
            folder.makeFolder(name);
        else if (how == "pipe")
            folder.makePipe(name);
        else if (how == "device")
            folder.link(name, "/dev/zero");
    };
    lay(records, "dat/my.dat", "4\r\n90\r\n");
    lay(wordList, "dat/name.dat", "word\r\n");
    // The RulesFolder constructor has already made dat/, so this case has to take it away again.
    if (records == "no dat")
        folder.removeFolder("dat");

    const Loaded loaded = load(folder);
    QCOMPARE(loaded.code, 103);
    QCOMPARE(loaded.clearLv, recordsRead ? 4 : -7);
    QCOMPARE(loaded.hiScore, recordsRead ? 90 : -7);
    QCOMPARE(fromStd(loaded.words[0]), QByteArray(untouched));
}

void ReadingRules::theWordListFillsEveryEntryLineByLine_data()
{
    QTest::addColumn<QByteArray>("wordList");
    QTest::addColumn<QByteArrayList>("entries"); // the rest are empty

    QByteArray tenLines;
    QByteArrayList tenEntries;
    for (int i = 0; i < 10; ++i) {
        tenEntries << "word" + QByteArray::number(i);
        tenLines += tenEntries.last() + "\r\n";
    }
    QByteArray longList;
    QByteArrayList allEntries;
    // Runs to 302, one past the 301 entries, so the last line has no entry to go to.
    for (int i = 1; i <= 302; ++i) {
        if (i <= wordCount)
            allEntries << QByteArray::number(i);
        longList += QByteArray::number(i) + "\r\n";
    }

    QTest::newRow("ten lines") << tenLines << tenEntries;
    QTest::newRow("LF line ends make one word") << QByteArray("ab\ncd\n") << QByteArrayList{"ab\ncd\n"};
    // The empty line takes up entry 1 and "c d" lands in entry 2; a last line counts even without
    // a line end.
    QTest::newRow("blanks belong to the word") << QByteArray(" ab \r\n\r\nc d") << QByteArrayList{" ab ", "", "c d"};
    // The second character ends in byte 5C, a backslash in ASCII, which must come through like the
    // other bytes.
    QTest::newRow("code-page-932 bytes as they stand")
        << QByteArray("\x82\xA0\x83\x5C\r\n") << QByteArrayList{"\x82\xA0\x83\x5C"};
    QTest::newRow("Ctrl-Z ends the list") << QByteArray("ab\r\ncd\x1A" "ef\r\ngh") << QByteArrayList{"ab", "cd"};
    QTest::newRow("empty file") << QByteArray() << QByteArrayList{};
    QTest::newRow("lines after the 301st unread") << longList << allEntries;
}

// Line n of the word list becomes entry n - 1, exactly as it stands; missing lines give empty entries.
void ReadingRules::theWordListFillsEveryEntryLineByLine()
{
    QFETCH(QByteArray, wordList);
    QFETCH(QByteArrayList, entries);

    RulesFolder folder;
    // The records must be good here, because a bad number would stop the load before the word
    // list.
    folder.write("dat/my.dat", "1\r\n2\r\n");
    folder.write("dat/name.dat", wordList);

    const Loaded loaded = load(folder);
    QCOMPARE(loaded.code, 0);
    QByteArrayList got;
    for (const std::string &w : loaded.words)
        got << fromStd(w);
    // Pads this run's own copy to full length, so the comparison covers the whole array and a
    // leftover marker in an unused entry fails it.
    while (entries.size() < wordCount)
        entries << QByteArray("");
    QCOMPARE(got, entries);
}

// Creates no application object: these tests run without an event loop.
QTEST_APPLESS_MAIN(ReadingRules)
#include "test_reading_rules.moc"
