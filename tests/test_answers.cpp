// What a game keeps of every word and what the player makes of it: the line
// of an answer and the lines the reader refuses, the recorder's account of a
// game, the keys charged as mistyped, the weak keys and missed words, and
// the practice list built from them.

#include "game/answers.h"
#include "game/weak_keys.h"
#include "support/bytes.h"

#include <QTest>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// The end of the game, which is the first field of every line written for it.
const std::string gameEnded = "2026-12-18T09:10:11+09:00";

// Keys written as "a:120 b:300" for readable rows.
std::vector<KeyPress> keysOf(const QString &text)
{
    std::vector<KeyPress> keys;
    for (const QString &item : text.split(' ', Qt::SkipEmptyParts)) {
        // The last colon splits the item, so a key that is itself a colon can be written: "::5" is
        // the key ":" at 5 ms.
        const qsizetype colon = item.lastIndexOf(':');
        keys.push_back({item.left(colon).toStdString(), item.mid(colon + 1).toInt()});
    }
    return keys;
}

// The game is fixed to gameEnded here; a test that needs several games overwrites that field
// afterwards.
Answer answer(const char *word, const char *target, AnswerOutcome outcome, int32_t shownMs, int32_t answerMs,
              const QString &keys, const char *typed)
{
    return {gameEnded, word, target, outcome, shownMs, answerMs, keysOf(keys), typed};
}

// The keys charged as mistyped, as "expected>pressed", in order.
QString mistypes(const std::string &target, const QString &keys)
{
    std::vector<KeyPress> presses;
    int ms = 0;
    // The presses are spaced 100 ms apart, the first at 100, since only their order matters to
    // these rows.
    for (const QString &key : keys.split(' ', Qt::SkipEmptyParts))
        presses.push_back({key.toStdString(), ms += 100});
    QStringList out;
    for (const JudgedKey &k : judgeKeys(target, presses))
        if (k.mistyped)
            out << QString::fromStdString(k.expected + ">" + k.pressed);
    return out.join(' ');
}

} // namespace

// Lets an Answer be a column of a test's data table.
Q_DECLARE_METATYPE(Answer)

class AnswersAndPractice : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot ending in _data first, then runs the slot of the same name once for
    // each row it added.
    void anAnswerIsOneCsvLineThatReadsBack_data();
    void anAnswerIsOneCsvLineThatReadsBack();
    void linesThatBreakARuleAreRefused_data();
    void linesThatBreakARuleAreRefused();
    void theRecorderKeepsEachWordOfAGameUntilItEnds();
    void aKeyIsMistypedWhenTheBoxCanNoLongerBecomeTheWord_data();
    void aKeyIsMistypedWhenTheBoxCanNoLongerBecomeTheWord();
    void weakKeysAreTheMostOftenMistypedThenTheSlowest();
    void aKanaIsChargedWithTheKeysTypedForIt();
    void aSoundMarkIsChargedToTheKanaItJoins();
    void missedWordsComeWorstFirstWithTheLastWrongText();
    void theLastGamesAreChosenByTheirEnd();
    void aPracticeListStartsWithTheMissedWordsAndCoversTheFirstLevels();
    void aPracticeListOfTooFewWordsRepeatsThem();
};

void AnswersAndPractice::anAnswerIsOneCsvLineThatReadsBack_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QByteArray>("line");

    // Keys and their times go into two separate fields, matched by position: c at 310, a at 520, t
    // at 700.
    QTest::newRow("right")
        << answer("cat", "cat", AnswerOutcome::right, 1520, 830, "c:310 a:520 t:700", "cat")
        << QByteArray("2026-12-18T09:10:11+09:00,cat,cat,right,1520,830,c a t,310 520 700,cat\n");
    QTest::newRow("wrong, a word in kana with a Backspace")
        << answer("ねこ", "ねこ", AnswerOutcome::wrong, 4000, 2210, "n:300 w:420 BS:700 e:800 k:950 o:1100", "ねこ")
        << QByteArray("2026-12-18T09:10:11+09:00,ねこ,ねこ,wrong,4000,2210,n w BS e k o,300 420 700 800 950 1100,ねこ\n");
    // notAnswered is written as an empty field, not as a number, so a timeout cannot be taken for
    // an answer given in no time.
    QTest::newRow("a timeout: no answer time, nothing typed")
        << answer("dog", "dog", AnswerOutcome::timeout, 9000, notAnswered, "d:500", "")
        << QByteArray("2026-12-18T09:10:11+09:00,dog,dog,timeout,9000,,d,500,\n");
    QTest::newRow("cut before any key")
        << answer("sun", "sun", AnswerOutcome::cut, 37000, notAnswered, "", "")
        << QByteArray("2026-12-18T09:10:11+09:00,sun,sun,cut,37000,,,,\n");
    QTest::newRow("a word with a reading")
        << answer("東京", "とうきょう", AnswerOutcome::right, 100, 2000, "", "とうきょう")
        << QByteArray("2026-12-18T09:10:11+09:00,東京,とうきょう,right,100,2000,,,とうきょう\n");
    // A field holding a comma or a quote is put in quotes and its own quotes are doubled. The
    // blank key is written SP, because a plain blank separates the keys; blanks alone, as in "c a
    // t", call for no quotes.
    QTest::newRow("a blank, a comma and a quote")
        << answer("a \"b\",c", "a \"b\",c", AnswerOutcome::wrong, 10, 20, "a:1 SP:2 \":3 ,:4", "a \",")
        << QByteArray("2026-12-18T09:10:11+09:00,\"a \"\"b\"\",c\",\"a \"\"b\"\",c\",wrong,10,20,"
                      "\"a SP \"\" ,\",1 2 3 4,\"a \"\",\"\n");
}

void AnswersAndPractice::anAnswerIsOneCsvLineThatReadsBack()
{
    QFETCH(Answer, answer);
    QFETCH(QByteArray, line);

    const std::string written = answerLine(answer);
    QCOMPARE(QByteArray::fromStdString(written), line);
    Answer back;
    // answerLine ends its line with a newline, while the reader takes the line without it, so the
    // last byte is left off.
    QVERIFY(readAnswerLine(std::string_view(written).substr(0, written.size() - 1), back));
    QVERIFY(back == answer);
}

void AnswersAndPractice::linesThatBreakARuleAreRefused_data()
{
    QTest::addColumn<QByteArray>("line");
    // The rows below each spoil this line or a similar one in a single respect where they can, so
    // that a refusal points to the rule in the row's name.
    const QByteArray good = "2026-12-18T09:10:11+09:00,cat,cat,right,1520,830,c a t,310 520 700,cat";
    // The unspoiled line must be accepted first; otherwise the rows could be refused for some
    // other reason and prove nothing. The Answer made here is only a place to read into.
    QVERIFY(readAnswerLine(view(good), *std::make_unique<Answer>()));
    QTest::newRow("the header") << QByteArray(answersHeader);
    // Cutting at the last comma leaves eight of the nine fields.
    QTest::newRow("a field short") << good.left(good.lastIndexOf(','));
    QTest::newRow("an unknown outcome") << QByteArray(good).replace("right", "late");
    QTest::newRow("more keys than times") << QByteArray(good).replace("c a t", "c a t s");
    QTest::newRow("two blanks between keys") << QByteArray(good).replace("c a t", "c  a t");
    QTest::newRow("a key of two characters") << QByteArray(good).replace("c a t", "ca a t");
    QTest::newRow("a negative time") << QByteArray(good).replace("310 520", "-310 520");
    // Only a word that was answered has an answer time; the next rows check the same bond between
    // the outcome and its fields from other sides.
    QTest::newRow("a timeout with an answer time")
        << QByteArray("2026-12-18T09:10:11+09:00,dog,dog,timeout,9000,40,d,500,");
    QTest::newRow("a cut word with a typed text")
        << QByteArray("2026-12-18T09:10:11+09:00,dog,dog,cut,9000,,d,500,d");
    QTest::newRow("a right answer without its time") << QByteArray(good).replace(",830,", ",,");
    // The hour must have two digits.
    QTest::newRow("a game that is no time") << QByteArray(good).replace("09:10:11", "9:10:11");
    QTest::newRow("a control in the word") << QByteArray(good).replace(",cat,cat,", ",c\tat,cat,");
    QTest::newRow("DEL in what was typed") << QByteArray(good).replace(",cat", ",ca\x7f");
}

void AnswersAndPractice::linesThatBreakARuleAreRefused()
{
    QFETCH(QByteArray, line);
    Answer read;
    QVERIFY(!readAnswerLine(view(line), read));
    // And among good lines the file counts it and reads the rest.
    const QByteArray good = QByteArray::fromStdString(
        answerLine(answer("cat", "cat", AnswerOutcome::right, 1, 2, "c:1", "cat")));
    // The good line brings its own newline and the spoiled one does not, hence the one added
    // between them.
    const Answers file = readAnswers(view(QByteArray(answersHeader) + "\n" + good + line + "\n" + good));
    QCOMPARE(file.answers.size(), size_t{2});
    // A header met again among the lines is passed over without being counted as skipped, though
    // it is no answer either.
    QCOMPARE(file.skipped, line == answersHeader ? 0 : 1);
}

// A game's words as the form reports them: shown, keys, RETURN or not.
void AnswersAndPractice::theRecorderKeepsEachWordOfAGameUntilItEnds()
{
    AnswerRecorder recorder;
    recorder.key("x", 5); // the title screen: no word yet
    // Shown times count from this moment: cat, offered at 1500, is shown at 500.
    recorder.startGame(1000);
    // Key and answer times count from the offer instead: the c at 1800 is written as 300, and the
    // answer at 2300 as 800.
    recorder.offer("cat", "cat", 1500);
    for (const auto &[key, at] : std::vector<std::pair<const char *, int>>{{"c", 1800}, {"BS", 1900}, {"c", 2000},
                                                                           {"a", 2100}, {"t", 2200}})
        recorder.key(key, at);
    // Six keys have been pressed so far. The x before the game and the Backspace are left out of
    // the count, although the Backspace stays in the word's line.
    QCOMPARE(recorder.keysTyped(), 4);
    recorder.judge(true, "cat", 2300);
    recorder.key("z", 2350); // after RETURN, before the banner: no word's
    recorder.judge(true, "", 2360); // a second RETURN is no answer of its own
    recorder.offer("dog", "dog", 3000);
    recorder.key("d", 3100);
    // The clock ran out on dog, so its line has the key typed but neither an answer time nor a
    // text.
    recorder.timeout();
    recorder.offer("東京", "とうきょう", 5000);
    recorder.offer("sun", "sun", 6000); // the first is cut by the next
    recorder.judge(false, "son", 7000);
    recorder.offer("moon", "moon", 8000);
    // Closes the last word without an answer, as happens when a game stops while a word is on
    // show.
    recorder.cut();
    QVERIFY(!recorder.open());

    // The lines come in the order of the offers. For sun, 6000 - 1000 gives 5000 shown and 7000 -
    // 6000 gives 1000 to answer.
    QCOMPARE(QByteArray::fromStdString(recorder.lines(gameEnded)),
             QByteArray("2026-12-18T09:10:11+09:00,cat,cat,right,500,800,c BS c a t,300 400 500 600 700,cat\n"
                        "2026-12-18T09:10:11+09:00,dog,dog,timeout,2000,,d,100,\n"
                        "2026-12-18T09:10:11+09:00,東京,とうきょう,cut,4000,,,,\n"
                        "2026-12-18T09:10:11+09:00,sun,sun,wrong,5000,1000,,,son\n"
                        "2026-12-18T09:10:11+09:00,moon,moon,cut,7000,,,,\n"));
    // A new game drops the words of the one before, so lines() has to be taken first.
    recorder.startGame(9000);
    QVERIFY(recorder.answers().empty());
}

void AnswersAndPractice::aKeyIsMistypedWhenTheBoxCanNoLongerBecomeTheWord_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("mistyped"); // expected>pressed

    QTest::newRow("letters typed right") << "cat" << "c a t" << "";
    // After "co" no further key can make cat, so the o is charged to the a that was due.
    QTest::newRow("letters: the key that leaves the word") << "cat" << "c o t" << "a>o";
    QTest::newRow("letters: keys after it charge nothing") << "cat" << "x y z" << "c>x";
    // The Backspace takes the o away and leaves "c", from where the word can be reached again; the
    // x is then judged against t.
    QTest::newRow("letters: a Backspace mends, the next slip counts again") << "cat" << "c o BS a x" << "a>o t>x";
    QTest::newRow("letters: a capital is another key") << "Cat" << "c" << "C>c";
    QTest::newRow("letters: a blank expected") << "ab c" << "a b c" << "SP>c";
    QTest::newRow("letters: a key past the whole word charges nothing") << "cat" << "c a t s" << "";
    // The n could still become ね, but nw cannot, so the slip is found at w although no kana has
    // been completed.
    QTest::newRow("kana: nwko for ねこ charges e") << "ねこ" << "n w k o" << "e>w";
    // An e straight after n makes ね, and きね does not begin the word. A second n was needed to
    // close ん before the vowel.
    QTest::newRow("kana: kinen for きんえん charges the second n") << "きんえん" << "k i n e n" << "n>e";
    QTest::newRow("kana: kinnen for きんえん is right") << "きんえん" << "k i n n e n n" << "";
    // One kana may have several spellings, and a key counts as right as long as at least one of
    // them can still follow.
    QTest::newRow("kana: sya and sha both right") << "しゃしん" << "s y a s h i n n" << "";
    QTest::newRow("kana: sha as well") << "しゃしん" << "s h a s i n n" << "";
    QTest::newRow("kana: a doubled consonant") << "きって" << "k i t t e" << "";
    QTest::newRow("kana: the wrong consonant for っ") << "きって" << "k i k" << "t>k";
    // The Backspace removes only the w; the n stays and the e completes ね with it.
    QTest::newRow("kana: a Backspace that mends the word") << "ねこ" << "n w BS e k o" << "e>w";
    QTest::newRow("kana: katakana by romaji") << "ケーキ" << "k e - k i" << "";
    // For a kana target the case of a key is ignored, unlike the rows for letters above.
    QTest::newRow("kana: a capital key is its letter") << "ねこ" << "N E K O" << "";
    // Keys of the kana layout, kept as the kana they typed.
    QTest::newRow("kana keys typed right") << "がっこう" << "か ゛ っ こ う" << "";
    // は with ゛ gives ば, which no longer leads to ぱ. The charge falls on the mark, and after the
    // Backspace は is still there for the right one.
    QTest::newRow("kana keys: the wrong mark") << "パン" << "は ゛ BS ゜ ん" << "゜>゛";
    QTest::newRow("kana keys: the wrong kana") << "ねこ" << "ね そ" << "こ>そ";
    // き with a mark gives ぎ, never が, so き itself is charged and the mark after it charges
    // nothing.
    QTest::newRow("kana keys: a kana no mark mends") << "がっこう" << "き ゛" << "か>き";
}

void AnswersAndPractice::aKeyIsMistypedWhenTheBoxCanNoLongerBecomeTheWord()
{
    QFETCH(QString, target);
    QFETCH(QString, keys);
    QFETCH(QString, mistyped);
    QCOMPARE(mistypes(target.toStdString(), keys), mistyped);
}

void AnswersAndPractice::weakKeysAreTheMostOftenMistypedThenTheSlowest()
{
    // In the second answer s is typed where a was due, then taken back. That is the single slip
    // among the three answers.
    const std::vector<Answer> answers = {
        answer("cat", "cat", AnswerOutcome::right, 0, 900, "c:300 a:400 t:500", "cat"),
        answer("cat", "cat", AnswerOutcome::wrong, 0, 900, "c:300 s:400 BS:500 a:600 t:900", "cat"),
        answer("Tea", "Tea", AnswerOutcome::timeout, 0, notAnswered, "T:200 e:260 a:360", ""),
    };
    const std::vector<KeyStat> stats = keyStats(answers);
    QStringList order;
    for (const KeyStat &k : stats)
        order << QString::fromStdString(k.key);
    // a was mistyped once; t is slower than e; c came first each time, so it is untimed.
    QCOMPARE(order, QStringList({"a", "t", "e", "c"}));
    const KeyStat &a = stats[0];
    // Three presses of a and the s typed in its place: a key's count takes in the wrong keys
    // pressed when it was due.
    QCOMPARE(a.presses, 4);
    QCOMPARE(a.mistyped, 1);
    QCOMPARE(a.mostlyInstead(), std::string("s"));
    QCOMPARE(a.meanMs().value(), 100.0); // 400 after 300, 600 after a Backspace at 500, 360 after 260
    QCOMPARE(stats[1].presses, 3); // the capital T of Tea is the t key
    // The T of Tea came first in its word and so has no time. What remains is 500 - 400 and 900 -
    // 600, a mean of 200 against 60 for e, which puts t ahead of e.
    QCOMPARE(stats[1].meanMs().value(), (100.0 + 300.0) / 2);
    // With no key before it there is nothing to measure from, so the mean is absent rather than 0.
    QVERIFY(!stats[3].meanMs());
}

void AnswersAndPractice::aKanaIsChargedWithTheKeysTypedForIt()
{
    // The word cat was mistyped as well, but its target has no kana and so it must add nothing to
    // the result.
    const std::vector<Answer> answers = {
        answer("猫", "ねこ", AnswerOutcome::right, 0, 900, "n:100 e:200 k:300 l:400 BS:500 o:700", "ねこ"),
        answer("きって", "きって", AnswerOutcome::right, 0, 900, "k:100 i:200 t:300 t:400 e:500", "きって"),
        answer("cat", "cat", AnswerOutcome::wrong, 0, 900, "x:100", "x"),
    };
    QStringList got;
    for (const KeyStat &k : kanaStats(answers))
        got << QStringLiteral("%1 %2/%3").arg(QString::fromStdString(k.key)).arg(k.mistyped).arg(k.presses);
    // l is charged to こ; the Backspace takes it back alone, so the o after it is
    // typed for こ too.
    QCOMPARE(got, QStringList({"こ 1/3", "き 0/2", "っ 0/2", "て 0/1", "ね 0/2"}));
}

// On the kana layout a sound mark is typed for the kana it joins.
void AnswersAndPractice::aSoundMarkIsChargedToTheKanaItJoins()
{
    const std::vector<Answer> answers = {
        answer("パン", "パン", AnswerOutcome::right, 0, 900, "は:100 ゛:200 BS:300 ゜:400 ん:500", "パン"),
    };
    QStringList got;
    for (const KeyStat &k : kanaStats(answers))
        got << QStringLiteral("%1 %2/%3").arg(QString::fromStdString(k.key)).arg(k.mistyped).arg(k.presses);
    // All of は, ゛ and ゜ count for パ, and only ゛ was wrong. The kana are named as the target writes
    // them, in katakana, although the keys typed hiragana.
    QCOMPARE(got, QStringList({"パ 1/3", "ン 0/1"}));
}

void AnswersAndPractice::missedWordsComeWorstFirstWithTheLastWrongText()
{
    const std::vector<Answer> answers = {
        answer("cat", "cat", AnswerOutcome::wrong, 0, 1, "", "cta"),
        answer("dog", "dog", AnswerOutcome::timeout, 0, notAnswered, "", ""),
        answer("cat", "cat", AnswerOutcome::right, 0, 1, "", "cat"),
        answer("cat", "cat", AnswerOutcome::wrong, 0, 1, "", "cst"),
        answer("sun", "sun", AnswerOutcome::right, 0, 1, "", "sun"),
        answer("dog", "dog", AnswerOutcome::cut, 0, notAnswered, "", ""),
        answer("東京", "とうきょう", AnswerOutcome::timeout, 0, notAnswered, "", ""),
    };
    const std::vector<MissedWord> missed = missedWords(answers);
    // The word sun was offered but never missed, so it is not listed.
    QCOMPARE(missed.size(), size_t{3});
    QCOMPARE(missed[0].word, std::string("cat"));
    QCOMPARE(missed[0].offered, 3);
    QCOMPARE(missed[0].missed, 2);
    // The later of the two wrong texts is kept, and the right answer between them does not clear
    // it.
    QCOMPARE(missed[0].lastWrong, std::string("cst"));
    // One miss each: dog's cut offer does not count, so both missed every time.
    QCOMPARE(missed[1].word, std::string("dog"));
    QCOMPARE(missed[1].offered, 1);
    QCOMPARE(missed[2].target, std::string("とうきょう"));
    // A timeout leaves no text behind, so there is no wrong one to show.
    QCOMPARE(missed[2].lastWrong, std::string());
}

void AnswersAndPractice::theLastGamesAreChosenByTheirEnd()
{
    std::vector<Answer> answers;
    for (const char *game : {"2026-12-01T10:00:00Z", "2026-12-02T10:00:00Z", "2026-12-03T10:00:00Z"})
        for (int i = 0; i < 2; ++i) {
            answers.push_back(answer("cat", "cat", AnswerOutcome::right, i, 1, "", "cat"));
            answers.back().game = game;
        }
    // Zero asks for every game, and a number above the three games there are gives every game too.
    QCOMPARE(lastGames(answers, 0).size(), size_t{6});
    QCOMPARE(lastGames(answers, 5).size(), size_t{6});
    const std::vector<Answer> last = lastGames(answers, 2);
    // The limit counts games, not answers: two games of two answers each make four.
    QCOMPARE(last.size(), size_t{4});
    QCOMPARE(last.front().game, std::string("2026-12-02T10:00:00Z"));
}

void AnswersAndPractice::aPracticeListStartsWithTheMissedWordsAndCoversTheFirstLevels()
{
    // The longest word of each level, in code-page-932 bytes, where a kana takes two: とうきょう counts
    // as 10.
    const std::vector<int> limits = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    std::vector<MissedWord> missed = {{"raccoon", "raccoon", 3, 2, "racoon"}, {"東京", "とうきょう", 2, 1, ""}};
    // The player slips on k; the pool has words of every length.
    std::vector<Answer> answers;
    // The l at the start is charged to k, and the keys after it charge nothing, so k gathers four
    // slips and no other key has one.
    for (int i = 0; i < 4; ++i)
        answers.push_back(answer("kite", "kite", AnswerOutcome::wrong, 0, 1, "l:1 i:2 t:3 e:4", "lite"));
    answers.push_back(answer("sun", "sun", AnswerOutcome::right, 0, 1, "s:1 u:2 n:3", "sun"));
    const std::vector<KeyStat> keys = keyStats(answers);
    std::vector<ListWord> pool;
    // The phrase at the end is 22 bytes long, over the last limit of 14, and must not be chosen.
    for (const char *w : {"sun", "ink", "sunny", "kick", "runs", "nuts", "bunny", "sunset", "kettle", "monkey",
                          "running", "kitchen", "sundries", "kangaroo", "unstable", "knowledge", "sunflower",
                          "much too long a phrase"})
        pool.push_back({w, w});
    pool.push_back({"猫", "ねこ"});

    const std::vector<ListWord> list = practiceList(missed, keys, pool, limits, 10, 20);
    // The two missed words and the eighteen pool words that fit make exactly 20, so each of them
    // has to be in the list once.
    QCOMPARE(list.size(), size_t{20});
    QCOMPARE(list[0].word, std::string("raccoon"));
    QCOMPARE(list[1].target, std::string("とうきょう"));
    std::set<std::string> seen;
    for (const ListWord &w : list) {
        QVERIFY2(seen.insert(w.word).second, w.word.c_str()); // each once
        QVERIFY(cp932Length(w.target) <= 14);
    }
    // Each of the first five levels adds words of its length.
    for (size_t level = 0; level < 5; ++level) {
        // A level's words are longer than the limit before it: level 1 takes 1 to 5 bytes, level 2
        // only 6, level 5 only 9.
        const size_t low = level == 0 ? 1 : size_t(limits[level - 1]) + 1;
        const bool has = std::any_of(list.begin(), list.end(), [&](const ListWord &w) {
            return cp932Length(w.target) >= low && cp932Length(w.target) <= size_t(limits[level]);
        });
        QVERIFY2(has, qPrintable(QStringLiteral("level %1").arg(level + 1)));
    }
    // The weak k puts its words ahead of the words without it.
    const auto at = [&](const char *w) {
        // A word that is not in the list gives the list's size, which is past every real position.
        return std::find_if(list.begin(), list.end(), [&](const ListWord &x) { return x.word == w; }) - list.begin();
    };
    // Both words have four letters, so their length cannot explain the order. The second
    // comparison proves that runs is in the list, and with the first that kick is too.
    QVERIFY(at("kick") < at("runs") && at("runs") < qsizetype(list.size()));
}

void AnswersAndPractice::aPracticeListOfTooFewWordsRepeatsThem()
{
    const std::vector<int> limits = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const std::vector<MissedWord> missed = {{"cat", "cat", 1, 1, ""}, {"dog", "dog", 1, 1, ""}};
    const std::vector<ListWord> list = practiceList(missed, {}, {}, limits, 30, 100);
    // Two words and an empty pool still have to fill the minimum of 30, so the words are gone
    // through again in the same order.
    QCOMPARE(list.size(), size_t{30});
    QCOMPARE(list[0].word, std::string("cat"));
    QCOMPARE(list[1].word, std::string("dog"));
    QCOMPARE(list[2].word, std::string("cat"));
    // With no word to repeat, the minimum cannot be met and the list stays empty.
    QVERIFY(practiceList({}, {}, {}, limits).empty());
}

// Runs without an application object, since the tests here use only data and plain functions.
QTEST_APPLESS_MAIN(AnswersAndPractice)
#include "test_answers.moc"
