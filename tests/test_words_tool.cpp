/*
 * Checks the word-list tool from two sides: some tests start the built program in a temporary
 * folder and judge its exit status, its two output streams and the bytes left on disk, others call
 * the checking, reading and romaji functions directly in this process. Each test that starts the
 * tool makes its own folder, so no test depends on files another one left. The status has a fixed
 * meaning throughout: 0 for done, 1 for a list or file that is refused, 2 for a wrong command
 * line. Byte strings for name.dat are in CP932, while sources are UTF-8. The umask is process-wide
 * state that some tests read by changing it for a moment, and a few tests depend on whether they
 * run as root.
 */
#include "game/game_state.h"
#include "game/romaji.h"
#include "support/words_tool_run.h"
#include "tools/word_list_check.h"

#include <QTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <set>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Runs the built tool in dir as "uchikomi-words words.txt name.dat" unless
// other arguments are given.
Run runTool(const QString &dir, const QStringList &arguments = {"words.txt", "name.dat"})
{
    // The default names are relative, so they resolve inside dir, and the tool's messages say
    // "words.txt:2:" with no temporary folder name in them. The expected texts in the tables rely
    // on that.
    return runWordsTool(dir, arguments);
}

// UCHIKOMI_ASSETS has to be a string literal, since it is joined to "/" at compile time. The
// result is also handed to the tool while it runs in a temporary folder, so a path relative to the
// test's own folder would not be found there.
QString asset(const QString &relative)
{
    return QStringLiteral(UCHIKOMI_ASSETS "/") + relative;
}

// Supplies the text for a failed check. QVERIFY2 may build its message even when the check holds,
// so an empty list must give an empty string: first() on an empty QList is not allowed.
QString firstOf(const QList<Finding> &findings)
{
    return findings.isEmpty() ? QString() : findings.first().text;
}

// umask() can only be read by setting it, so the mask is cleared and put straight back. The mask
// belongs to the whole process: a file made by another thread between the two calls would get its
// mode unmasked.
mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Builds count distinct lines numbered from 0: lines(3, "w", "\n") gives w0, w1 and w2, each with
// its line end. Even w299 is 4 bytes, within level 1's limit of 5, so the 300-word row draws no
// warning about length.
QByteArray lines(int count, const QByteArray &prefix, const QByteArray &end)
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += prefix + QByteArray::number(i) + end;
    return text;
}

} // namespace

// Qt Test runs the private slots as tests, except that a slot ending in _data fills the table for
// the slot named before the suffix, which then runs once for each row. Rename the two together, or
// QFETCH finds no data. The column names given to addColumn must match the QFETCH variables in
// name and type.
class WordsToolTest : public QObject {
    Q_OBJECT

private slots:
    void theLevelLimitsAreThoseThePickerDraws();
    void aRefusedListWritesNothingAndKeepsTheOldFile_data();
    void aRefusedListWritesNothingAndKeepsTheOldFile();
    void anAcceptedListIsWrittenInTheGamesCodePage_data();
    void anAcceptedListIsWrittenInTheGamesCodePage();
    void theGameReadsBackEveryWordWritten();
    void theShippedListIsWrittenFromItsSourceByteForByte();
    void theShippedSourcesFitTheGame_data();
    void theShippedSourcesFitTheGame();
    void theGameFolderHoldsTheWordSources();
    void theToolTellsHowManyWordsEachLevelDraws();
    void usageAndFileProblemsHaveTheirOwnExitCodes();
    void wrongCommandLinesGetTheUsageAndStatusTwo_data();
    void wrongCommandLinesGetTheUsageAndStatusTwo();
    void onlyPlainFilesAreReadAndWritten_data();
    void onlyPlainFilesAreReadAndWritten();
    void aListOnlyItsOwnerMayWriteIsRewrittenKeepingItsMode();
    void theFileSizeLimitLeavesTheOldListAndNoTemporaryFile();
    void spellPrintsEachWordWithTheKeysOfItsGuide();
    void aListChosenForTheGameIsReadByTheToolsChecks();
};

// An ordinary draw takes words up to lv + 4 bytes, the word that replaces
// the four random letters up to lv + 6. The tool asks the picker for these.
void WordsToolTest::theLevelLimitsAreThoseThePickerDraws()
{
    // The table is indexed from 0, so level 1 is entry 0 with 5 and 7 bytes, and level 10 is entry
    // 9 with 14 and 16. Other rows here rest on these numbers: a 15-byte word is only warned
    // about, a 17-byte word is refused.
    const auto &limits = levelLimits();
    for (int lv = 1; lv <= levelCount; ++lv) {
        QCOMPARE(limits[static_cast<size_t>(lv - 1)].ordinary, lv + 4);
        QCOMPARE(limits[static_cast<size_t>(lv - 1)].replacement, lv + 6);
    }
}

// Every refusal names the line, exits 1, leaves an existing NAME.dat as it
// was and leaves no temporary file behind.
void WordsToolTest::aRefusedListWritesNothingAndKeepsTheOldFile_data()
{
    // The input is a QByteArray because some rows hold a NUL or broken UTF-8, which would not
    // survive a QString. The message is only a part of what stderr must contain, so a row can give
    // just the telling piece.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    // Lines are counted from 1, and the number is that of the blank line itself, not of the word
    // before it.
    QTest::newRow("empty line") << QByteArray("neko\n\ninu\n") << "words.txt:2: error: a blank line";
    // The blank line holds an ASCII blank and a full-width one, so both kinds have to count as
    // blank.
    QTest::newRow("line of blanks") << QByteArray("neko\r\n \xE3\x80\x80\r\n") << "words.txt:2: error: a blank line";
    QTest::newRow("extra line end at the end") << QByteArray("neko\n\n") << "words.txt:2: error: a blank line";
    QTest::newRow("empty file") << QByteArray() << "words.txt: error: the list holds no words";
    // The mark is dropped before words are looked for, so nothing is left and the message is that
    // of the empty file, without a line number.
    QTest::newRow("only a BOM") << QByteArray("\xEF\xBB\xBF") << "words.txt: error: the list holds no words";
    QTest::newRow("CR inside a word") << QByteArray("neko\nne\rko\n") << "words.txt:2: error: a CR (U+000D)";
    QTest::newRow("byte 26 inside a word") << QByteArray("ne\x1Ako\n") << "words.txt:1: error: a byte 26";
    // A tab parts a word from its reading, which must be kana.
    QTest::newRow("a reading in letters") << QByteArray("ne\tko\n")
        << "words.txt:1: error: the reading 'ko' is not kana: 'k' (U+006B) cannot be typed in romaji";
    QTest::newRow("a reading in kanji") << QByteArray("\xE6\x9D\xB1\xE4\xBA\xAC\t\xE6\x9D\xB1\n")
        << "words.txt:1: error: the reading '\u6771' is not kana";
    // Half-width kana are accepted as a word, with a warning, but not as a reading: a reading has
    // to be typable in romaji.
    QTest::newRow("a reading in half-width kana") << QByteArray("neko\t\xEF\xBE\x88\xEF\xBD\xBA\n")
        << "is not kana: '\uFF88' (U+FF88)";
    // A blank inside a plain word is accepted, as in "a cat", but a reading has to be kana from
    // end to end.
    QTest::newRow("a reading with a blank") << QByteArray("neko\t\xE3\x81\xAD \xE3\x81\x93\n")
        << "is not kana: ' ' (U+0020)";
    QTest::newRow("a second tab") << QByteArray("\xE7\x8C\xAB\t\xE3\x81\xAD\t\xE3\x81\x93\n")
        << "words.txt:1: error: a second tab";
    QTest::newRow("no reading after the tab") << QByteArray("neko\n\xE7\x8C\xAB\t\n") << "words.txt:2: error: no reading after the tab";
    QTest::newRow("no word before the tab") << QByteArray("\t\xE3\x81\xAD\xE3\x81\x93\n") << "words.txt:1: error: no word before the tab";
    // Only the reading would go into name.dat, yet the written form must have a CP932 code too.
    QTest::newRow("a written form out of the code page") << QByteArray("\xF0\x9F\x98\x80\t\xE3\x81\xAD\n") << "(U+1F600) has no code in CP932";
    // The reading is measured: nine kana are 18 bytes, however short the word.
    QTest::newRow("a long reading") << QByteArray("\xE7\x8C\xAB\t\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\n")
        << "is 18 bytes in CP932";
    // The length is passed because the constructor would otherwise stop at the NUL and leave "ne",
    // a good word. The six bytes are n, e, NUL, k, o and the line end.
    QTest::newRow("NUL") << QByteArray("ne\0ko\n", 6) << "control character (U+0000)";
    QTest::newRow("C1 control") << QByteArray("ne\xC2\x85ko\n") << "control character (U+0085)";
    QTest::newRow("DEL") << QByteArray("ne\x7Fko\n") << "control character (U+007F)";
    QTest::newRow("emoji") << QByteArray("neko\xF0\x9F\x98\x80\n") << "words.txt:1: error: '\U0001F600' (U+1F600) has no code in CP932";
    QTest::newRow("hangul") << QByteArray("\xED\x95\x9C\n") << "(U+D55C) has no code in CP932";
    QTest::newRow("accented letter") << QByteArray("caf\xC3\xA9\n") << "(U+00E9) has no code in CP932";
    // The literal is split after \x9C because b is a hexadecimal digit and would be read as part
    // of the escape. This row and the next two are characters with a close twin in CP932, and the
    // message has to offer that twin.
    QTest::newRow("wave dash") << QByteArray("a\xE3\x80\x9C" "b\n") << "(U+301C) has no code in CP932, the game's code page; use '\uFF5E' (U+FF5E)";
    QTest::newRow("minus sign") << QByteArray("\xE2\x88\x92\n") << "use '\uFF0D' (U+FF0D)";
    QTest::newRow("not sign") << QByteArray("\xC2\xAC\n") << "use '\uFFE2' (U+FFE2)";
    // This is correct UTF-8 for U+FFFD itself. Decoders also put that character in place of broken
    // bytes, so the row makes sure it is reported as having no code and not as invalid UTF-8.
    QTest::newRow("replacement character") << QByteArray("\xEF\xBF\xBD\n") << "(U+FFFD) has no code in CP932";
    // Windows' table for code page 932 gives U+E000 a code in its user-defined range, so a test
    // for a missing code alone would let it through. It needs a refusal of its own.
    QTest::newRow("private use") << QByteArray("\xEE\x80\x80\n") << "(U+E000) is a private-use character";
    QTest::newRow("broken UTF-8") << QByteArray("neko\n\xFF\xFE\n") << "words.txt:2: error: the line is not valid UTF-8";
    // These word bytes are the ones the accepted kana row expects as output, so a list that has
    // already been converted is refused and not converted a second time.
    QTest::newRow("Shift-JIS given as input") << QByteArray("\x82\xcb\x82\xb1\r\n") << "words.txt:1: error: the line is not valid UTF-8";
    // The letters a to q are 17 bytes, one more than the 16 that level 10 takes for its long word,
    // the largest limit of all levels.
    QTest::newRow("17 ASCII bytes") << QByteArray("abcdefghijklmnopq\n") << "words.txt:1: error: 'abcdefghijklmnopq' is 17 bytes in CP932; no level draws a word over 16 bytes";
    // %2 is a place marker of QString::arg. If the message were built by chained arg() calls, a
    // later value would land inside the word, so the row demands the word unchanged, with its true
    // size of 18 bytes.
    QTest::newRow("a word holding %2") << QByteArray("ab%2cdefghijklmnop\n") << "words.txt:1: error: 'ab%2cdefghijklmnop' is 18 bytes in CP932; no level draws a word over 16 bytes";
    // Size is counted in CP932, two bytes for each of these kana, so 9 make 18. In UTF-8 the same
    // word takes 27 bytes, which must not be the number reported.
    QTest::newRow("9 kana are 18 bytes") << QByteArray("\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\n") << "is 18 bytes in CP932";
    QTest::newRow("301 words") << lines(301, "w", "\r\n") << "words.txt:301: error: 301 words; the game draws from the first 300 lines only";
    QTest::newRow("line count goes on after a BOM") << QByteArray("\xEF\xBB\xBFneko\r\ninu\r\n\r\n") << "words.txt:3: error: a blank line";
}

void WordsToolTest::aRefusedListWritesNothingAndKeepsTheOldFile()
{
    // The old list is written before the run, so that "nothing written" can be told from "written
    // empty" and from "deleted". Its contents are then compared byte for byte.
    QFETCH(QByteArray, input);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("words.txt"), input);
    writeFile(dir.filePath("name.dat"), "old\r\n");

    const Run run = runTool(dir.path());
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY2(run.err.contains("name.dat: refused, nothing written"), qPrintable(run.err));
    QCOMPARE(readFile(dir.filePath("name.dat")), QByteArray("old\r\n"));
    // Hidden files are listed too, since a leftover temporary file may have a name that starts
    // with a dot. Sorting by name puts the list in the order of the expected one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"name.dat", "words.txt"}));
}

// What is written, and the warnings that do not stop it. An empty warning
// means stderr stays empty.
void WordsToolTest::anAcceptedListIsWrittenInTheGamesCodePage_data()
{
    // The expected column is the whole of name.dat, not a part. The warning is a part of stderr
    // that has to occur exactly once.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("warning");

    // The three rows below differ only in line ends and the mark at the start, and all must give
    // these bytes: CR LF after every word, the last included, and no mark.
    const QByteArray twoWords("neko\r\ninu\r\n");
    QTest::newRow("LF, no final line end") << QByteArray("neko\ninu") << twoWords << QString();
    QTest::newRow("CR LF and a BOM") << QByteArray("\xEF\xBB\xBFneko\r\ninu\r\n") << twoWords << QString();
    QTest::newRow("mixed line ends") << QByteArray("neko\r\ninu\n") << twoWords << QString();
    // Kana are typed in romaji, no input method needed.
    QTest::newRow("kana are two bytes each") << QByteArray("\xE3\x81\xAD\xE3\x81\x93\n") << QByteArray("\x82\xcb\x82\xb1\r\n")
        << QString();
    // The long vowel mark counts as kana here, so a word holding it raises no warning.
    QTest::newRow("katakana and the long vowel mark") << QByteArray("\xE3\x83\xAB\xE3\x83\xBC\n")
        << QByteArray("\x83\x8b\x81\x5b\r\n") << QString();
    // The word list holds one form a word: a word with a reading is its reading.
    QTest::newRow("a word with its reading") << QByteArray("neko\n\xE6\x9D\xB1\xE4\xBA\xAC\t\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\n")
        << QByteArray("neko\r\n\x82\xc6\x82\xa4\x82\xab\x82\xe5\x82\xa4\r\n")
        << "words.txt: note: the word list holds one form a word, so the word with a reading is written as read "
           "(\u6771\u4EAC as \u3068\u3046\u304D\u3087\u3046); uchikomi --words words.txt shows them as written";
    // The note comes once for the list. With one such word it names the word and its reading, with
    // two it gives the number instead.
    QTest::newRow("two words with a reading in katakana") << QByteArray("\xE7\x8C\xAB\t\xE3\x83\x8D\xE3\x82\xB3\r\n\xE7\x8A\xAC\t\xE3\x81\x84\xE3\x81\xAC\r\n")
        << QByteArray("\x83\x6c\x83\x52\r\n\x82\xa2\x82\xca\r\n") << "so the 2 words with a reading are written as read";
    // One warning a word, however many of its characters need an input method.
    QTest::newRow("kanji") << QByteArray("neko\n\xE6\x9D\xB1\xE4\xBA\xAC\n") << QByteArray("neko\r\n\x93\x8C\x8B\x9E\r\n")
        << "words.txt:2: warning: '\u6771\u4EAC' needs an input method to type";
    // Kana alone would raise no warning, but the kanji makes the word impossible to type in romaji
    // as a whole. The message then names the first character outside printable ASCII, which here
    // is the kana and not the kanji.
    QTest::newRow("kanji after kana") << QByteArray("\xE3\x81\x8A\xE8\x8C\xB6\n") << QByteArray("\x82\xa8\x92\x83\r\n")
        << "words.txt:1: warning: '\u304A\u8336' needs an input method to type; '\u304A' (U+304A)";
    // The first two characters can be typed, so the one named is the third.
    QTest::newRow("full-width letter after ASCII") << QByteArray("ab\xEF\xBC\xA1\n") << QByteArray("ab\x82\x60\r\n")
        << "words.txt:1: warning: 'ab\uFF21' needs an input method to type; '\uFF21' (U+FF21)";
    // A half-width kana is one byte in CP932, so this word counts as 2 bytes where the full-width
    // one above counts 4. It still needs an input method.
    QTest::newRow("half-width kana are one byte each") << QByteArray("\xEF\xBD\xB1\xEF\xBD\xB2\n") << QByteArray("\xB1\xB2\r\n")
        << "words.txt:1: warning: '\uFF71\uFF72' needs an input method to type";
    // Printable ASCII, U+0020 to U+007E, is typed without one.
    QTest::newRow("a capital") << QByteArray("Tokyo\n") << QByteArray("Tokyo\r\n") << QString();
    QTest::newRow("a digit") << QByteArray("lv10\n") << QByteArray("lv10\r\n") << QString();
    QTest::newRow("a blank inside") << QByteArray("a cat\n") << QByteArray("a cat\r\n") << QString();
    // The characters ! and ~ are U+0021 and U+007E. The blank, U+0020, is covered by the row
    // above, inside a word, because at either end it would raise a warning.
    QTest::newRow("the ends of printable ASCII") << QByteArray("!a~\n") << QByteArray("!a~\r\n") << QString();
    // Characters with more than one code get the one the game's converter
    // gives the player's typing, so a typed answer matches.
    QTest::newRow("because, small roman one, NEC circled one") << QByteArray("\xE2\x88\xB5\xE2\x85\xB0\n\xE2\x91\xA0\n")
        << QByteArray("\x81\xE6\xFA\x40\r\n\x87\x40\r\n") << "words.txt:2: warning: '\u2460' needs an input method";
    // This is the twin that the refused wave dash is told to use. It is accepted, but being
    // outside ASCII and not kana it is still warned about.
    QTest::newRow("full-width tilde") << QByteArray("\xEF\xBD\x9E\n") << QByteArray("\x81\x60\r\n")
        << "words.txt:1: warning: '\uFF5E' needs an input method";
    QTest::newRow("300 words") << lines(300, "w", "\n") << lines(300, "w", "\r\n") << QString();
    // neko is there to give level 1 a word. With the 14-byte word alone the tool would warn about
    // the low levels, and stderr has to stay empty in this row.
    QTest::newRow("14 bytes, the level 10 limit") << QByteArray("neko\nabcdefghijklmn\n") << QByteArray("neko\r\nabcdefghijklmn\r\n")
        << QString();
    // The long word may have lv + 6 bytes, so 15 bytes fit from level 9 on, while ordinary draws
    // end at 14 bytes on level 10. That gives the "levels 9 to 10" in the text.
    QTest::newRow("15 bytes") << QByteArray("neko\nabcdefghijklmno\n") << QByteArray("neko\r\nabcdefghijklmno\r\n")
        << "words.txt:2: warning: 'abcdefghijklmno' is 15 bytes; it is drawn only as the rare long word at levels 9 to 10";
    // Eight kana are 16 bytes, and lv + 6 reaches 16 on level 10 only, so the text names a single
    // level.
    QTest::newRow("16 bytes of kana") << QByteArray("neko\n\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\xE3\x81\x82\n")
        << QByteArray("neko\r\n\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\x82\xa0\r\n")
        << "is 16 bytes; it is drawn only as the rare long word at level 10";
    // The blank is part of the word and stays in the bytes. The warning is the only sign of it, as
    // it can hardly be seen in a text editor.
    QTest::newRow("trailing blank kept") << QByteArray("cat \n") << QByteArray("cat \r\n") << "words.txt:1: warning: 'cat ' ends with a blank";
    QTest::newRow("leading full-width blank kept") << QByteArray("\xE3\x80\x80neko\n") << QByteArray("\x81\x40neko\r\n")
        << "begins with a blank";
    // Six bytes is one over level 1's limit of 5. This concerns the list and not one line, so the
    // message has no line number, and the list is written all the same.
    QTest::newRow("no word short enough for level 1") << QByteArray("sixsix\n") << QByteArray("sixsix\r\n")
        << "words.txt: warning: level 1 has no word of up to 5 bytes; the game would offer it an empty word";
}

void WordsToolTest::anAcceptedListIsWrittenInTheGamesCodePage()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    QFETCH(QString, warning);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("words.txt"), input);
    // The old contents are longer than several of the new lists: 15 bytes against 11 for neko and
    // inu. If the file were overwritten without being replaced or cut, the old tail would show in
    // the comparison.
    writeFile(dir.filePath("name.dat"), "an older list\r\n");

    const Run run = runTool(dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(readFile(dir.filePath("name.dat")), expected);
    // Counting the matches catches a warning that is missing and one that is repeated, such as one
    // for each character of a word.
    if (warning.isEmpty())
        QCOMPARE(run.err, QString());
    else
        QVERIFY2(run.err.count(warning) == 1, qPrintable(run.err));
    QVERIFY2(!run.err.contains("error"), qPrintable(run.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"name.dat", "words.txt"}));
    // Readable as the umask allows, not only by its owner as a temporary file is.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // With a umask of 022 others must be able to read the list. With 077 the bit is rightly
    // absent, so nothing is checked.
    if (!(mask & S_IROTH))
        QVERIFY(QFile::permissions(dir.filePath("name.dat")) & QFileDevice::ReadOther);
}

// The check behind the tool: the game's own reader gets back each word in
// its entry and nothing in the others.
void WordsToolTest::theGameReadsBackEveryWordWritten()
{
    // The literal is split after the mark because the c of cat is a hexadecimal digit and would
    // extend the escape. The three lines end in CR LF, in LF and in nothing, and the first word
    // ends with a blank that must survive the way through the file.
    const WordListCheck check = checkWordList("\xEF\xBB\xBF" "cat \r\n\xE3\x81\xAD\xE3\x81\x93\nabc");
    QVERIFY(check.errors.isEmpty());
    const std::vector<std::string> entries = readWordFile(check.bytes);
    // The reader gives wordCount entries however short the list is, so unused entries have to be
    // empty strings and are checked below.
    QCOMPARE(entries.size(), size_t(wordCount));
    QCOMPARE(entries[0], std::string("cat "));
    QCOMPARE(entries[1], std::string("\x82\xcb\x82\xb1"));
    QCOMPARE(entries[2], std::string("abc"));
    for (size_t i = 3; i < entries.size(); ++i)
        QVERIFY(entries[i].empty());
}

// The shipped name.dat is what the tool makes of its source, with nothing
// to warn about.
void WordsToolTest::theShippedListIsWrittenFromItsSourceByteForByte()
{
    // A floor on the size makes a cut or empty shipped file fail here, before it is compared with
    // anything.
    const QByteArray shipped = readFile(asset("dat/name.dat"));
    QVERIFY(shipped.size() > 100);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The source is read from the assets, but the output name is relative and lands in the
    // temporary folder, so the shipped name.dat is never the file written.
    const Run run = runTool(dir.path(), {asset("words/default.txt"), "name.dat"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    QCOMPARE(readFile(dir.filePath("name.dat")), shipped);
}

// Both word sources the game ships: what the tool accepts with nothing to
// warn about, no target twice, every word drawn at level 10, and enough for
// level 1. The default list is plain letters a to z and gives each level
// longer words than the last. The Japanese one is typed in romaji: each word
// in kana or with a reading in kana, and each word's guide spelling, typed
// key by key, gives the word.
void WordsToolTest::theShippedSourcesFitTheGame_data()
{
    // levelOneAtLeast is a floor and not an exact count, so words can be added to a list without
    // touching the test.
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("japanese");
    QTest::addColumn<int>("levelOneAtLeast");

    QTest::newRow("default") << "words/default.txt" << false << 80;
    QTest::newRow("japanese") << "words/japanese.txt" << true << 30;
}

// The checks that hold for both lists come first. The default list then gets its own and returns,
// so everything after that return applies to the Japanese list alone.
void WordsToolTest::theShippedSourcesFitTheGame()
{
    QFETCH(QString, source);
    QFETCH(bool, japanese);
    QFETCH(int, levelOneAtLeast);

    const QByteArray text = readFile(asset(source));
    // The source is split at LF alone further down. A CR would stay on the end of each word, and a
    // mark at the start would stick to the first one, so both are ruled out beforehand.
    QVERIFY(!text.contains('\r'));
    QVERIFY(!text.startsWith("\xEF\xBB\xBF"));
    const WordListCheck check = checkWordList(text);
    QVERIFY2(check.errors.isEmpty(), qPrintable(firstOf(check.errors)));
    QVERIFY2(check.warnings.isEmpty(), qPrintable(firstOf(check.warnings)));
    QVERIFY(check.words > 0 && check.words <= maxWords);
    // A set drops duplicates, so equal sizes mean that no target occurs twice. Targets are
    // compared, not written forms: two different kanji words with the same reading would count as
    // a duplicate.
    QCOMPARE(std::set<std::string>(check.encoded.begin(), check.encoded.end()).size(),
             check.encoded.size());

    // Level 10 draws words of up to 14 bytes.
    QCOMPARE(check.ordinary[levelCount - 1], check.words);
    // Index 0 is level 1, where ordinary words have up to 5 bytes.
    QVERIFY2(check.ordinary[0] >= levelOneAtLeast, qPrintable(QString::number(check.ordinary[0])));

    // One line is one word, so words[i] is the source line of check.encoded[i], which the messages
    // below use to name a word. Empty parts are skipped because the final line end leaves one.
    const QStringList words = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(words.size(), check.words);
    if (!japanese) {
        QCOMPARE(check.readings, 0);
        const QRegularExpression plainLetters(QStringLiteral("^[a-z]+$"));
        for (const QString &word : words)
            QVERIFY2(plainLetters.match(word).hasMatch(), qPrintable(word));
        // Each count includes the words of the levels below, so it cannot fall. That it must rise
        // means a word of exactly the new length: level 2 draws more than level 1 only if the list
        // has a word of 6 bytes.
        for (size_t at = 1; at < levelCount; ++at)
            QVERIFY2(check.ordinary[at] > check.ordinary[at - 1], qPrintable(QString::number(at + 1)));
        return;
    }
    QVERIFY2(check.words >= 250, qPrintable(QString::number(check.words)));
    // The list has to mix both kinds of line: words with a reading, and words that are kana
    // themselves.
    QVERIFY(check.readings > 50 && check.readings < check.words);
    for (size_t i = 0; i < check.encoded.size(); ++i) {
        const std::string &target = check.encoded[i];
        QVERIFY2(romaji::isKana(target), qPrintable(words[static_cast<int>(i)]));
        // A round trip: the keys the guide shows are converted back and must give the very bytes
        // of the target. If they did not, a player following the guide could never answer that
        // word.
        const std::string keys = romaji::spell(target);
        QVERIFY2(romaji::typed(keys, target) == target,
                 qPrintable(words[static_cast<int>(i)] + " " + QString::fromStdString(keys)));
    }
}

// The player switches lists in the game's folder, so the sources are there.
void WordsToolTest::theGameFolderHoldsTheWordSources()
{
    const QStringList sources{"words/default.txt", "words/japanese.txt"};
    for (const QString &source : sources) {
        const QByteArray shipped = readFile(asset(source));
        // Two empty results would compare equal, so the source has to hold something before the
        // copy is compared with it.
        QVERIFY2(!shipped.isEmpty(), qPrintable(source));
        QCOMPARE(readFile(QStringLiteral(UCHIKOMI_DIST_DIR "/") + source), shipped);
    }
}

void WordsToolTest::theToolTellsHowManyWordsEachLevelDraws()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Lengths 3, 5, 6, 7, 14 and 16: level 1 draws two words, four for the
    // long word; level 10 draws five, six for the long word.
    writeFile(dir.filePath("words.txt"), "cat\napple\nbanana\nmorning\nabcdefghijklmn\nabcdefghijklmnop\n");
    const Run run = runTool(dir.path());
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QStringList rows = run.out.split('\n');
    // The first row is a heading, so rows[n] is level n. The size is checked before rows[10] is
    // used, which would otherwise run off the end of a short output.
    QVERIFY2(rows.size() > 11, qPrintable(run.out));
    // The columns are the level, the words it draws, their limit, the words for the long draw and
    // that limit. Level 1 draws cat and apple within 5 bytes; banana and morning join them within
    // 7, which makes four.
    QCOMPARE(rows[1].simplified(), QString("1 2 5 4 7"));
    QCOMPARE(rows[2].simplified(), QString("2 3 6 4 8"));
    // Level 10 takes up to 14 bytes, all but the last word, so five. Its long draw takes up to 16
    // and so all six.
    QCOMPARE(rows[10].simplified(), QString("10 5 14 6 16"));
    QVERIFY(run.out.contains("name.dat: 6 words written"));
}

void WordsToolTest::usageAndFileProblemsHaveTheirOwnExitCodes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("words.txt"), "neko\n");

    // The empty braces are an argument of their own: an empty list, which replaces the two default
    // names. The tool is started with no arguments at all.
    Run run = runTool(dir.path(), {});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains("usage: uchikomi-words WORDS.txt NAME.dat"));
    QCOMPARE(runTool(dir.path(), {"words.txt"}).exitCode, 2);
    QCOMPARE(runTool(dir.path(), {"words.txt", "a.dat", "b.dat"}).exitCode, 2);
    // Help that was asked for goes to stdout with status 0. The same usage after a mistake goes to
    // stderr with status 2.
    run = runTool(dir.path(), {"--help"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains("usage:"));
    QVERIFY(run.out.contains("--version"));
    QVERIFY(run.out.contains("uchikomi-words --spell WORDS.txt"));
    run = runTool(dir.path(), {"--version"});
    QCOMPARE(run.exitCode, 0);
    // The pattern checks the version built into this test, three numbers with dots. The next line
    // then ties the tool's output to it.
    QVERIFY(QRegularExpression("^\\d+\\.\\d+\\.\\d+$").match(UCHIKOMI_VERSION).hasMatch());
    QCOMPARE(run.out, QStringLiteral("uchikomi-words " UCHIKOMI_VERSION "\n"));
    QCOMPARE(run.err, QString());

    run = runTool(dir.path(), {"missing.txt", "name.dat"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("missing.txt: error: cannot read it"), qPrintable(run.err));

    run = runTool(dir.path(), {"words.txt", "no-such-folder/name.dat"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("no-such-folder/name.dat: error: cannot write it"), qPrintable(run.err));

    // A folder that takes no new file: the temporary file cannot be made.
    QVERIFY(QDir(dir.path()).mkdir("locked"));
    // Mode 0555 lets nobody make a file in the folder. Root is not bound by it, so the run is left
    // out for root, where it would succeed.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0555), 0);
    if (::geteuid() != 0) {
        run = runTool(dir.path(), {"words.txt", "locked/name.dat"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("locked/name.dat: error: cannot write it"), qPrintable(run.err));
    }
    // Write permission is given back so that the temporary folder can be removed with whatever is
    // in it.
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("locked")).constData(), 0755), 0);
    // Only files are listed, so the folder "locked" does not count. After all the runs above,
    // words.txt must still be alone: none of them may leave a list or a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"words.txt"}));
}

void WordsToolTest::wrongCommandLinesGetTheUsageAndStatusTwo_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // the first line; empty when the usage alone is printed
    QTest::newRow("an unknown option") << QStringList{"--bogus", "words.txt"} << 2
                                       << "uchikomi-words: unknown option '--bogus'";
    // Options are recognised after the file names as well, so -x is not taken for a third file.
    QTest::newRow("an unknown option after the files") << QStringList{"words.txt", "name.dat", "-x"} << 2
                                                       << "uchikomi-words: unknown option '-x'";
    // A single dash is often used for standard input. Here it is refused like an unknown option.
    QTest::newRow("a dash for a file") << QStringList{"-", "name.dat"} << 2 << "uchikomi-words: unknown option '-'";
    QTest::newRow("an empty file name") << QStringList{"words.txt", ""} << 2
                                        << "uchikomi-words: an empty argument names no file";
    // The escape character is echoed as the four visible characters \x1B, so that the message
    // cannot make a terminal act on it.
    QTest::newRow("a control sequence") << QStringList{"--\x1b[2J"} << 2
                                        << "uchikomi-words: unknown option '--\\x1B[2J'";
    // The spelling named is a known one and the files are in order. The only mistake is that
    // --spell is absent, and the message has to say so.
    QTest::newRow("a spelling without --spell") << QStringList{"--spelling", "kunrei", "words.txt", "name.dat"} << 2
                                                << "uchikomi-words: --spelling goes with --spell: it chooses the keys printed";
    QTest::newRow("an unknown spelling") << QStringList{"--spell", "--spelling=nihon", "words.txt"} << 2
                                         << "uchikomi-words: unknown spelling 'nihon': choose hepburn or kunrei";
    // The option stands last, so no value follows it. Its message differs from the one for a value
    // that is not known.
    QTest::newRow("no spelling named") << QStringList{"--spell", "words.txt", "--spelling"} << 2
                                       << "uchikomi-words: --spelling needs a NAME: hepburn or kunrei";
    QTest::newRow("an input without --spell") << QStringList{"words.txt", "name.dat", "--input=kana"} << 2
                                              << "uchikomi-words: --input goes with --spell: it chooses the keys printed";
    QTest::newRow("an input that shows no guide") << QStringList{"--spell", "words.txt", "--input", "ime"} << 2
                                                  << "uchikomi-words: unknown input 'ime': choose romaji or kana";
    // Help wins over the unknown option and the empty argument after it, each of which alone would
    // give status 2.
    QTest::newRow("help, whatever follows") << QStringList{"--help", "--bogus", ""} << 0 << "";
    QTest::newRow("help after the files") << QStringList{"words.txt", "name.dat", "-h"} << 0 << "";
}

// A wrong command line writes nothing; help is answered whatever follows it.
void WordsToolTest::wrongCommandLinesGetTheUsageAndStatusTwo()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, err);
    QTemporaryDir dir;
    writeFile(dir.filePath("words.txt"), "neko\n");
    const Run run = runTool(dir.path(), args);
    QCOMPARE(run.exitCode, status);
    // The usage is taken from the tool itself, so its wording can change without touching the
    // rows. The check on its start keeps an empty text from passing for it.
    const QString usageText = runTool(dir.path(), {"--help"}).out;
    QVERIFY(usageText.startsWith("usage: uchikomi-words"));
    if (status == 0) {
        QCOMPARE(run.out, usageText);
        QCOMPARE(run.err, QString());
    } else {
        // The whole of stderr is compared: the one message line, then the usage, and nothing else.
        QCOMPARE(run.err, err + '\n' + usageText);
        QCOMPARE(run.out, QString());
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"words.txt"}));
}

void WordsToolTest::onlyPlainFilesAreReadAndWritten_data()
{
    // The words in these columns are keys that the test below turns into files, links, pipes and
    // folders. A new word needs a branch there, except a source such as "65537 bytes", whose
    // number is read from the text.
    QTest::addColumn<QString>("source"); // what words.txt is
    QTest::addColumn<QString>("target"); // what name.dat is
    QTest::addColumn<QString>("message"); // empty: written
    QTest::newRow("a pipe as the target") << "file" << "pipe" << "name.dat: error: it is not a plain file";
    QTest::newRow("a folder as the target") << "file" << "folder" << "name.dat: error: it is not a plain file";
    QTest::newRow("a device as the target") << "file" << "device" << "name.dat: error: it is not a plain file";
    // Here words.txt is the link and name.dat the real file; in the next row it is the other way
    // round. Comparing the two names as given would find neither.
    QTest::newRow("the source as the target") << "file" << "source" << "name.dat: error: it is the word source itself";
    QTest::newRow("a link to the source") << "file" << "link to source"
                                          << "name.dat: error: it is the word source itself";
    QTest::newRow("a link to a word list") << "file" << "link" << "";
    QTest::newRow("a link to a word list still to make") << "file" << "dangling link" << "";
    // Opening a pipe for reading normally waits until someone writes to it, so the tool has to
    // turn it down without getting stuck.
    QTest::newRow("a pipe nobody writes to") << "pipe" << "file"
                                             << "words.txt: error: cannot read it: it is not a plain file";
    QTest::newRow("a device that never ends") << "zero" << "file"
                                              << "words.txt: error: cannot read it: it is not a plain file";
    QTest::newRow("a folder") << "folder" << "file" << "words.txt: error: cannot read it: Is a directory";
    // The limit is 65536 bytes, so this is the smallest file over it: 65536 letters and a line
    // end.
    QTest::newRow("over the limit") << "65537 bytes" << "file"
                                    << "words.txt: error: too large: a word source holds at most 65536 bytes";
    // The file is read, being exactly at the limit, and is then refused for its one word: 65535
    // letters and the line end. The message shows only the start of the word and gives its length.
    QTest::newRow("a line at the limit, echoed short") << "65536 bytes" << "file"
                                                       << "words.txt:1: error: 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
                                                          "\u2026' (65535 characters) is 65535 bytes";
}

// The tool reads only a plain file, up to its limit, and replaces only a
// plain file (through a link, as the game saves), never the source itself.
// Whatever it refuses is left as it was, at once.
void WordsToolTest::onlyPlainFilesAreReadAndWritten()
{
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString words = dir.filePath("words.txt");
    const QString list = dir.filePath("name.dat");
    const QByteArray wordBytes = "neko\ninu\n";
    if (source == "file")
        writeFile(words, wordBytes);
    else if (source == "pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(words).constData(), 0644), 0);
    else if (source == "zero")
        QVERIFY(QFile::link("/dev/zero", words));
    else if (source == "folder")
        QVERIFY(QDir(dir.path()).mkdir("words.txt"));
    else
        writeFile(words, QByteArray(source.section(' ', 0, 0).toInt() - 1, 'a') + '\n');

    // Mode 0600 differs from what a new file would get under a usual umask, so the check further
    // down can tell a mode that was kept from one made afresh.
    writeFile(dir.filePath("old.dat"), "old\r\n");
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("old.dat")).constData(), 0600), 0);
    if (target == "file") {
        writeFile(list, "old\r\n");
    } else if (target == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(list).constData(), 0644), 0);
    } else if (target == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("name.dat"));
    } else if (target == "device") {
        // The null device's own numbers, made here: only root may.
        if (::mknod(QFile::encodeName(list).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making a device node needs root");
    } else if (target == "source") {
        // words.txt is replaced by a link to name.dat, and the words are then put into name.dat.
        // Both names now lead to one file, and writing the list would destroy its own source.
        QVERIFY(QFile::remove(words));
        QVERIFY(QFile::link("name.dat", words));
        writeFile(list, wordBytes);
    } else if (target == "link to source") {
        QVERIFY(QFile::link("words.txt", list));
    } else if (target == "link") {
        QVERIFY(QFile::link("old.dat", list));
    } else if (target == "dangling link") {
        // The folder for the link's target exists and only the file in it does not, so the tool
        // can make it there.
        QVERIFY(QDir(dir.path()).mkdir("lists"));
        QVERIFY(QFile::link("lists/new.dat", list));
    }
    // The link test comes first because isDir() and isFile() look through a link to what it points
    // at. The System filter is needed for pipes, devices and links that lead nowhere, which QDir
    // otherwise leaves out.
    const auto kinds = [&] {
        QStringList found;
        for (const QFileInfo &info : QDir(dir.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            found << info.fileName() + ':' + (info.isSymLink() ? "link" : info.isDir() ? "folder" : info.isFile() ? "file" : "other");
        return found;
    };
    const QStringList before = kinds();

    const Run run = runTool(dir.path());
    if (message.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        // The link must still be a link: the list goes to the file it points at and does not take
        // the link's place.
        QVERIFY(QFileInfo(list).isSymLink());
        const QString written = dir.filePath(target == "link" ? "old.dat" : "lists/new.dat");
        QCOMPARE(readFile(written), QByteArray("neko\r\ninu\r\n"));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(written).constData(), &st), 0);
        // The mask 07777 drops the file type and keeps the permission bits. An existing list keeps
        // its 0600; a new one gets 0666 less the umask, which is 0644 for 022.
        QCOMPARE(st.st_mode & 07777, mode_t(target == "link" ? 0600 : 0666 & ~currentUmask()));
    } else {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // A bound on the first line, so that a word of 65535 letters cannot be echoed in full.
        QVERIFY2(run.err.section('\n', 0, 0).size() < 200, qPrintable(run.err));
        if (source == "file")
            QCOMPARE(readFile(words), wordBytes);
    }
    // The same names with the same kinds as before the run: no temporary file left beside them,
    // and no pipe, folder or link turned into a plain file.
    QCOMPARE(kinds(), before);
}

// A list that lets nobody read it, as its owner wrote it: rewritten, its
// mode kept. Run as another user than root, who reads anything.
void WordsToolTest::aListOnlyItsOwnerMayWriteIsRewrittenKeepingItsMode()
{
    if (::geteuid() != 0)
        QSKIP("switching to another user needs root");
    QTemporaryDir dir;
    writeFile(dir.filePath("words.txt"), "neko\n");
    writeFile(dir.filePath("name.dat"), "old\r\n");
    // 65534 is the usual number of the user nobody on Linux. Only the number matters here, so no
    // account has to exist.
    const uid_t nobody = 65534;
    // The empty name is the folder itself. QTemporaryDir makes it for its owner alone, so without
    // the change of owner the tool could neither enter it nor make a file in it.
    for (const char *name : {"", "/words.txt", "/name.dat"})
        QCOMPARE(::chown(QFile::encodeName(dir.path() + name).constData(), nobody, nobody), 0);
    QCOMPARE(::chmod(QFile::encodeName(dir.filePath("name.dat")).constData(), 0200), 0);
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    // This runs in the child, before the tool is started in it. The group is changed first,
    // because after setuid() the process no longer has the right to do it. Status 99 is none of
    // the tool's own, so a failure here cannot be taken for its answer.
    tool.setChildProcessModifier([nobody] {
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
            ::_exit(99);
    });
    tool.start(QStringLiteral(UCHIKOMI_WORDS_TOOL), {"words.txt", "name.dat"});
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(dir.filePath("name.dat")).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0200));
    // The list can be read here in spite of mode 0200 because the test itself is still root.
    QCOMPARE(readFile(dir.filePath("name.dat")), QByteArray("neko\r\n"));
}

// A limit below the new list's size: the write fails, the tool says so and
// ends with status 1, and the folder holds what it held.
void WordsToolTest::theFileSizeLimitLeavesTheOldListAndNoTemporaryFile()
{
    QTemporaryDir dir;
    QByteArray words;
    // Each word becomes 6 bytes with its CR LF, so the list is 1200 bytes, far over the limit of
    // 100 set below.
    for (int i = 0; i < 200; ++i)
        words += "word\n";
    writeFile(dir.filePath("words.txt"), words);
    writeFile(dir.filePath("name.dat"), "old\r\n");
    QProcess tool;
    tool.setWorkingDirectory(dir.path());
    tool.setChildProcessModifier([] {
        // The limit holds for regular files and not for pipes, so the tool can still report the
        // failure on stderr. Going over it raises SIGXFSZ, which ends a process by default; only
        // if the signal is ignored or handled does the write return an error.
        const rlimit limit{100, 100};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(99);
    });
    tool.start(QStringLiteral(UCHIKOMI_WORDS_TOOL), {"words.txt", "name.dat"});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit); // not ended by SIGXFSZ
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY2(tool.readAllStandardError().contains("name.dat"), "the failure names the list");
    QCOMPARE(readFile(dir.filePath("name.dat")), QByteArray("old\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"name.dat", "words.txt"}));
}

// --spell LIST: each word as written, a tab, the keys of its guide: romaji
// for a word in kana or with a reading, anything else itself. A refused
// list prints its errors and nothing else.
void WordsToolTest::spellPrintsEachWordWithTheKeysOfItsGuide()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("words.txt"),
              "\xE6\x9D\xB1\xE4\xBA\xAC\t\xE3\x81\xA8\xE3\x81\x86\xE3\x81\x8D\xE3\x82\x87\xE3\x81\x86\n"
              "\xE3\x81\x8D\xE3\x82\x93\xE3\x81\x88\xE3\x82\x93\n"
              "\xE3\x82\xAB\xE3\x83\xA1\xE3\x83\xA9\n"
              "cat\n\xE5\xAD\xA6\xE6\xA0\xA1\n");
    Run run = runTool(dir.path(), {"--spell", "words.txt"});
    QCOMPARE(run.exitCode, 0);
    // In kinnen the first ん is written nn because a vowel follows: kinen would be read as きねん. At
    // the end of the word a single n is enough. 学校 has no reading, so its keys are the word
    // itself.
    QCOMPARE(run.out, QString::fromUtf8("東京\ttoukyou\nきんえん\tkinnen\nカメラ\tkamera\ncat\tcat\n学校\t学校\n"));
    // Only errors are ruled out, not warnings, since the list holds a word without a reading.
    QVERIFY2(!run.err.contains("error"), qPrintable(run.err));
    writeFile(dir.filePath("styles.txt"), "\xE3\x81\x97\xE3\x82\x83\xE3\x81\xA1\xE3\x81\xA4\xE3\x81\xB5\n");
    // Each syllable of this word is spelled differently in the two styles: sha, chi, tsu, fu
    // against sya, ti, tu, hu. The two runs also give the option in both forms, before and after
    // --spell, with a blank and with an equals sign.
    QCOMPARE(runTool(dir.path(), {"--spell", "styles.txt", "--spelling", "hepburn"}).out,
             QString::fromUtf8("しゃちつふ\tshachitsufu\n"));
    QCOMPARE(runTool(dir.path(), {"--spelling=kunrei", "--spell", "styles.txt"}).out,
             QString::fromUtf8("しゃちつふ\tsyatituhu\n"));
    // With kana keys the guide shows hiragana, so the katakana word comes out as かめら. Words that
    // are not kana stay as they are.
    QCOMPARE(runTool(dir.path(), {"--spell", "words.txt", "--input", "kana"}).out,
             QString::fromUtf8("東京\tとうきょう\nきんえん\tきんえん\nカメラ\tかめら\ncat\tcat\n学校\t学校\n"));
    writeFile(dir.filePath("marks.txt"), "\xE3\x81\x8C\xE3\x81\xA3\xE3\x81\x93\xE3\x81\x86\n");
    // On a kana keyboard the voiced mark is a key of its own, so が is shown as two: か and then ゛.
    QCOMPARE(runTool(dir.path(), {"--spell", "marks.txt", "--input=kana"}).out, QString::fromUtf8("がっこう\tか゛っこう\n"));
    QCOMPARE(runTool(dir.path(), {"--spell", "marks.txt", "--input=romaji"}).out, QString::fromUtf8("がっこう\tgakkou\n"));
    // None of the runs so far was given a list to write, and none may make one under the usual
    // name.
    QVERIFY(!QFile::exists(dir.filePath("name.dat")));

    writeFile(dir.filePath("bad.txt"), "neko\tko\n");
    run = runTool(dir.path(), {"--spell", "bad.txt"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains("bad.txt:1: error: the reading 'ko' is not kana"), qPrintable(run.err));
    QCOMPARE(runTool(dir.path(), {"--spell", "missing.txt"}).exitCode, 1);

    // The shipped lists, line by line.
    for (const char *source : {"words/default.txt", "words/japanese.txt"}) {
        const WordListCheck check = checkWordList(readFile(asset(source)));
        run = runTool(dir.path(), {"--spell", asset(source)});
        QCOMPARE(run.exitCode, 0);
        // section('\t', 1) is everything after the first tab, which is the keys without the
        // written word. The shipped targets are kana or plain letters, so their keys are ASCII and
        // can be turned into a QString directly.
        const QStringList rows = run.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(rows.size(), check.words);
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].section('\t', 1), QString::fromStdString(romaji::spell(check.encoded[static_cast<size_t>(i)])));
    }
}

// The game reads a list named on its command line with the tool's own checks
// and messages: the shipped lists by name from the game's folder, any other
// source by its path.
void WordsToolTest::aListChosenForTheGameIsReadByTheToolsChecks()
{
    // Only the exact names default and japanese are looked up in the game's folder, with or
    // without a slash at its end. Anything else is a path used as it stands, and a capital letter
    // is enough to make it one.
    QCOMPARE(wordSourcePath("japanese", "/games/uchikomi/"), std::string("/games/uchikomi/words/japanese.txt"));
    QCOMPARE(wordSourcePath("default", "/games/uchikomi"), std::string("/games/uchikomi/words/default.txt"));
    QCOMPARE(wordSourcePath("my words.txt", "/games/uchikomi/"), std::string("my words.txt"));
    QCOMPARE(wordSourcePath("Japanese", "/games/uchikomi/"), std::string("Japanese"));

    std::vector<ListedWord> list;
    std::string messages;
    QVERIFY(readChosenWords("japanese", UCHIKOMI_DIST_DIR, list, messages));
    QCOMPARE(messages, std::string());
    const WordListCheck shipped = checkWordList(readFile(asset("words/japanese.txt")));
    QCOMPARE(list.size(), shipped.encoded.size());
    // The reading decides what has to be typed, the written form what is shown, so both must agree
    // with the tool's check, word for word and in order.
    for (size_t i = 0; i < list.size(); ++i) {
        QCOMPARE(list[i].target, shipped.encoded[i]);
        QCOMPARE(list[i].written, shipped.written[i]);
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string source = dir.filePath("words.txt").toStdString();
    writeFile(dir.filePath("words.txt"), "\xE7\x8C\xAB\t\xE3\x81\xAD\xE3\x81\x93\n\xE5\xAD\xA6\xE6\xA0\xA1\n");
    // messages is emptied by hand so that the comparison sees this call alone. list is left full
    // of the Japanese words on purpose of the next check: a size of 2 shows that they were
    // replaced and not added to.
    messages.clear();
    // The source is given by its path, so the game's folder is not needed and need not exist.
    QVERIFY(readChosenWords(source, "/nowhere/", list, messages));
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list[0].target, std::string("\x82\xcb\x82\xb1"));
    QCOMPARE(list[0].written, std::string("\x94\x4c"));
    QCOMPARE(list[1].target, std::string("\x8a\x77\x8d\x5a"));
    // A word without a reading has no second form, and written stays empty.
    QCOMPARE(list[1].written, std::string());
    // What the tool only warns about is said, and the list is played.
    QCOMPARE(messages, source + ":2: warning: '\xE5\xAD\xA6\xE6\xA0\xA1' needs an input method to type; "
                                "'\xE5\xAD\xA6' (U+5B66) is outside printable ASCII\n");

    writeFile(dir.filePath("words.txt"), "neko\n\xE7\x8C\xAB\tneko\n");
    messages.clear();
    QVERIFY(!readChosenWords(source, "/nowhere/", list, messages));
    QCOMPARE(messages, source + ":2: error: the reading 'neko' is not kana: 'n' (U+006E) cannot be typed in romaji; "
                                "a reading holds only hiragana, katakana and \xE3\x83\xBC\n"
                       + source + ": refused, the game does not start\n");
    messages.clear();
    // default is one of the two names, so it is looked for under the folder given. The message
    // shows the full path that was tried and the system's reason.
    QVERIFY(!readChosenWords("default", "/nowhere/", list, messages));
    QCOMPARE(messages, std::string("/nowhere/words/default.txt: error: cannot read it: No such file or directory\n"));
}

// No application object is made, so there is no event loop, and the tests wait for a process with
// waitForFinished() and not by its signals. The .moc file has to be included after the class
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(WordsToolTest)
#include "test_words_tool.moc"
