#include "tools/dictionary.h"
#include "support/words_tool_run.h"
#include "tools/word_list_check.h"

#include <QTest>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

// Runs the built tool in dir, with MECABRC set when rc is given.
Run runTool(const QString &dir, const QStringList &arguments, const QString &rc = {})
{
    QProcessEnvironment added;
    if (!rc.isEmpty())
        added.insert(QStringLiteral("MECABRC"), rc);
    return runWordsTool(dir, arguments, added);
}

// The fixture with a line that is not UTF-8 after it.
QByteArray textToRead()
{
    return readFile(QStringLiteral(UCHIKOMI_TEST_FIXTURES "/text_to_read.txt")) + "\xFF\xFE\n";
}

// What the tool writes for the fixture: nouns, verbs and adjectives, these
// two in their dictionary form, each once, in the order of the text; a
// word in kana alone, even one the dictionary only guessed (グーグル).
const char *const wordsOfTheText = "猫\tねこ\n庭\tにわ\n魚\tさかな\n食べる\tたべる\n"
                                   "明日\tあした\n新しい\tあたらしい\n靴\tくつ\n買う\tかう\n行く\tいく\n"
                                   "パン\nコーヒー\n飲む\tのむ\n"
                                   "森\tもり\n本\tほん\nグーグル\n"
                                   "字\tじ\n"
                                   "能力\tのうりょく\n"
                                   "作る\tつくる\n";

// And every word it leaves out, once, at the first line it stands on.
const char *const wordsLeftOut
    = "text.txt:4: left out: '鷗外' has no reading in the dictionary\n"
      "text.txt:5: left out: '彁' has no reading in the dictionary\n"
      "text.txt:6: left out: '一生懸命' reads 'いっしょうけんめい', 9 kana (18 bytes); level 10 draws words of up to 14 bytes\n"
      "text.txt:6: left out: 'コミュニケーション' is 9 kana (18 bytes); level 10 draws words of up to 14 bytes\n"
      "text.txt:7: left out: 'Qt' has no reading in the dictionary\n"
      "text.txt:10: left out: the line is not valid UTF-8; none of its words read\n";

// A reading of the shipped list that the dictionary gives otherwise, and why
// the list's is the one a player should type.
struct AcceptedReading {
    const char *reading;   // the list's
    const char *dictionary; // the dictionary's, in hiragana
    const char *why;
};

const std::map<std::string, AcceptedReading> &acceptedReadings()
{
    static const std::map<std::string, AcceptedReading> accepted{
        {"日本", {"にほん", "にっぽん", "both are right; にほん is the everyday one"}},
    };
    return accepted;
}

} // namespace

class ReadingWordsTest : public QObject {
    Q_OBJECT

private slots:
    void aTextGivesItsWordsWithReadingsAndNamesThoseLeftOut();
    void theWordsGoToAFileByTheToolsRules();
    void aTextLongerThanAListKeepsTheFirstWordsAndNamesTheRest();
    void withoutItsDictionaryTheToolSaysSoWithStatusThree_data();
    void withoutItsDictionaryTheToolSaysSoWithStatusThree();
    void theShippedListReadsAsTheDictionaryReadsIt();
};

// The words of a text, and what the tool could not take: a word the
// dictionary has no reading for, one too long for level 10, a line that is
// not UTF-8. The result is a list the game plays as it is.
void ReadingWordsTest::aTextGivesItsWordsWithReadingsAndNamesThoseLeftOut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("text.txt"), textToRead());
    const Run run = runTool(dir.path(), {"--read", "text.txt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString::fromUtf8(wordsOfTheText));
    QCOMPARE(run.err, QString::fromUtf8(wordsLeftOut));

    const WordListCheck check = checkWordList(run.out.toUtf8());
    QVERIFY(check.errors.isEmpty());
    QVERIFY(check.warnings.isEmpty());
}

// OUT is written as the tool writes name.dat: whole, only over a plain file
// and never over the text; a refusal leaves what is there.
void ReadingWordsTest::theWordsGoToAFileByTheToolsRules()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("text.txt"), textToRead());
    writeFile(dir.filePath("words.txt"), "old\n");
    Run run = runTool(dir.path(), {"--read", "text.txt", "words.txt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("words.txt: 18 words written, 6 left out\n"));
    QCOMPARE(run.err, QString::fromUtf8(wordsLeftOut));
    QCOMPARE(readFile(dir.filePath("words.txt")), QByteArray(wordsOfTheText));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    QVERIFY(QDir(dir.path()).mkdir("folder"));
    run = runTool(dir.path(), {"--read", "text.txt", "folder"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("folder: error: it is not a plain file; nothing written"), qPrintable(run.err));

    run = runTool(dir.path(), {"--read", "text.txt", "text.txt"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("text.txt: error: it is the word source itself"), qPrintable(run.err));
    QCOMPARE(readFile(dir.filePath("text.txt")), textToRead());

    // No word to write: the old file stays.
    writeFile(dir.filePath("empty.txt"), "。、\n");
    run = runTool(dir.path(), {"--read", "empty.txt", "words.txt"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QStringLiteral("empty.txt: no word to write; nothing written\n"));
    QCOMPARE(readFile(dir.filePath("words.txt")), QByteArray(wordsOfTheText));

    QCOMPARE(runTool(dir.path(), {"--read", "missing.txt", "words.txt"}).exitCode, 1);
    QCOMPARE(runTool(dir.path(), {"--read"}).exitCode, 2);
    QCOMPARE(runTool(dir.path(), {"--read", "a", "b", "c"}).exitCode, 2);
    QCOMPARE(runTool(dir.path(), {"--read", "--spell", "text.txt"}).exitCode, 2);
}

// A list holds 300 words: those past it are named, not dropped unsaid.
void ReadingWordsTest::aTextLongerThanAListKeepsTheFirstWordsAndNamesTheRest()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The shipped words one a line, then the fixture: more than a list holds.
    QByteArray text;
    for (const QByteArray &line : readFile(QStringLiteral(UCHIKOMI_ASSETS "/words/japanese.txt")).split('\n'))
        text += line.split('\t').first() + '\n';
    text += textToRead();
    writeFile(dir.filePath("text.txt"), text);
    const Run run = runTool(dir.path(), {"--read", "text.txt", "words.txt"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(readFile(dir.filePath("words.txt")).count('\n'), maxWords);
    QVERIFY2(run.err.contains("would be word 301; a list holds at most 300"), qPrintable(run.err));
    const int leftOut = static_cast<int>(run.err.count(QLatin1Char('\n')));
    QCOMPARE(run.out, QStringLiteral("words.txt: 300 words written, %1 left out\n").arg(leftOut));
}

// MeCab finds its dictionary through mecabrc, as the mecab command does;
// the dictionary must be IPAdic in UTF-8, whose features the tool reads.
void ReadingWordsTest::withoutItsDictionaryTheToolSaysSoWithStatusThree_data()
{
    QTest::addColumn<QByteArray>("rc");
    QTest::addColumn<QString>("said");

    QTest::newRow("no mecabrc") << QByteArray() << "MeCab's configuration %1 cannot be read";
    QTest::newRow("no dictionary") << QByteArray("dicdir = /nowhere/dic\n")
                                   << "MeCab cannot open the dictionary in /nowhere/dic (dicdir in %1)";
    QTest::newRow("IPAdic in EUC-JP") << QByteArray("dicdir = /var/lib/mecab/dic/ipadic\n")
                                      << "/var/lib/mecab/dic/ipadic/sys.dic is in euc-jp, not UTF-8";
}

void ReadingWordsTest::withoutItsDictionaryTheToolSaysSoWithStatusThree()
{
    QFETCH(QByteArray, rc);
    QFETCH(QString, said);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("text.txt"), textToRead());
    const QString rcPath = dir.filePath("mecabrc");
    if (!rc.isEmpty())
        writeFile(rcPath, rc);
    const Run run = runTool(dir.path(), {"--read", "text.txt", "words.txt"}, rcPath);
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("uchikomi-words: error: ") + (said.contains("%1") ? said.arg(rcPath) : said)
                          + "; --read needs MeCab and the dictionary mecab-ipadic-utf8\n");
    QVERIFY(!QFile::exists(dir.filePath("words.txt")));
}

// Each reading of the shipped Japanese list is the dictionary's, the parts
// of a word the dictionary splits read one after the other, or one of the
// few accepted here with the reason. A wrong reading added to the list, or
// an exception that no longer differs, fails.
void ReadingWordsTest::theShippedListReadsAsTheDictionaryReadsIt()
{
    const Dictionary dictionary;
    QVERIFY2(dictionary.ok(), dictionary.error().c_str());
    const QByteArray text = readFile(QStringLiteral(UCHIKOMI_ASSETS "/words/japanese.txt"));
    QVERIFY(!text.isEmpty());
    QStringList wrong;
    int checked = 0;
    std::map<std::string, bool> met;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 2)
            continue;
        const std::string word = fields[0].toStdString();
        const std::string listed = fields[1].toStdString();
        const std::string read = toHiragana(dictionary.readingOf(word));
        ++checked;
        const auto accepted = acceptedReadings().find(word);
        if (accepted != acceptedReadings().end()) {
            met[word] = true;
            if (listed == accepted->second.reading && read == accepted->second.dictionary)
                continue;
        } else if (read == listed) {
            continue;
        }
        std::string seen = word + " " + listed + ", the dictionary " + (read.empty() ? "nothing" : read);
        if (accepted != acceptedReadings().end())
            seen += std::string(" (accepted: ") + accepted->second.reading + " where the dictionary has "
                + accepted->second.dictionary + ")";
        wrong << QString::fromStdString(seen);
    }
    for (const auto &[word, reading] : acceptedReadings())
        if (!met.count(word))
            wrong << QString::fromStdString(word + ": accepted, but not in the list");
    QVERIFY2(checked > 100, qPrintable(QString::number(checked)));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_GUILESS_MAIN(ReadingWordsTest)
#include "test_reading_words.moc"
