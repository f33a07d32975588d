/*
 * Checks that a random generator repeats fixed sequences and that the word picker, driven by such
 * a sequence, lands on a known word. The table-driven picker tests go through pickFrom, which
 * builds a fresh list from a WordList, sets the seed, calls pickWord once and returns the word,
 * the seed left behind and the entry index. The final seed matters as much as the word: it shows
 * how many draws were made, so an extra or missing draw fails a row even when the word is right.
 */
#include "game/random.h"
#include "game/word_picker.h"

#include <QTest>

#include <climits>
#include <string>
#include <utility>
#include <vector>

// A word list of all its entries: each holds the filler unless placed.
struct WordList {
    std::string filler;
    // Index and text pairs, laid over the filler in order, so a later pair for the same index
    // wins. pickFrom uses the index as it stands: it must lie between 0 and wordCount - 1.
    std::vector<std::pair<int, std::string>> placed;
};
// Lets addColumn and QFETCH carry a WordList; the macro has to stand at global scope, outside the
// unnamed namespace below.
Q_DECLARE_METATYPE(WordList)

namespace {

// "ねこ", "ねこだ" and "ねこだよ" in code page 932: two bytes a character.
const std::string neko = "\x82\xcb\x82\xb1";
const std::string nekoda = "\x82\xcb\x82\xb1\x82\xbe";
const std::string nekodayo = "\x82\xcb\x82\xb1\x82\xbe\x82\xe6";

struct Outcome {
    QByteArray word;
    quint32 seedAfter;
    // An entry index, or -1 when the word came from the letters or nothing was found.
    int drawn;
};

Outcome pickFrom(const WordList &wordList, quint32 seed, int32_t lv, int32_t cool)
{
    std::string list[wordCount];
    for (std::string &entry : list)
        entry = wordList.filler;
    for (const auto &[index, text] : wordList.placed)
        list[index] = text;
    Random gen;
    gen.seed = seed;
    // Starts at 0 rather than -1, so a -1 in the result must have been written by pickWord.
    int32_t drawn = 0;
    const std::string picked = pickWord(gen, list, lv, cool, &drawn);
    return {QByteArray::fromStdString(picked), gen.seed, drawn};
}

} // namespace

class RandomAndPickerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls the slot with the _data suffix first, then runs the test of the same name once
    // for each row, so the two names must stay in step.
    void drawsMatchTheRecurrenceWorkedOutByHand_data();
    void drawsMatchTheRecurrenceWorkedOutByHand();
    void pickerFollowsTheDrawsToTheExpectedWord_data();
    void pickerFollowsTheDrawsToTheExpectedWord();
    void pickerWithNothingToFindReturnsEmptyAndDrawsNothing_data();
    void pickerWithNothingToFindReturnsEmptyAndDrawsNothing();
    void pickerLooksAtTheListAfreshOnEveryCall();
};

void RandomAndPickerTest::drawsMatchTheRecurrenceWorkedOutByHand_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QList<int>>("ranges");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<quint32>("seedAfter");

    // Range 1 can give nothing but 0 yet still steps the seed. Range 2147483647 exposes nearly the
    // whole seed: in the first row the last draw is 2884733762 * 2147483647 >> 32 = 1442366880,
    // about half the seed.
    const QList<int> ranges = {300, 100, 26, 2147483647, 1, 2147483647};
    QTest::newRow("from seed 0") << 0u << ranges
                                 << QList<int>{0, 3, 22, 435039309, 0, 1442366880} << 2884733762u;
    QTest::newRow("from seed 123456789") << 123456789u << ranges
                                         << QList<int>{163, 39, 10, 72944752, 0, 1829407998} << 3658815999u;
    QTest::newRow("from the largest seed, which wraps at once")
        << 0xFFFFFFFFu << ranges << QList<int>{290, 20, 13, 283984661, 0, 52865820} << 105731641u;
}

// Each draw steps the seed by the recurrence and takes the high half of the 64-bit product.
void RandomAndPickerTest::drawsMatchTheRecurrenceWorkedOutByHand()
{
    QFETCH(quint32, seed);
    QFETCH(QList<int>, ranges);
    QFETCH(QList<int>, expected);
    QFETCH(quint32, seedAfter);

    Random gen;
    gen.seed = seed;
    QList<int> drawn;
    for (int n : ranges)
        drawn << gen.random(n);
    QCOMPARE(drawn, expected);
    QCOMPARE(gen.seed, seedAfter);
}

void RandomAndPickerTest::pickerFollowsTheDrawsToTheExpectedWord_data()
{
    QTest::addColumn<WordList>("list");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("lv");
    QTest::addColumn<int>("cool");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<quint32>("seedAfter");
    QTest::addColumn<int>("drawn"); // the entry returned; -1 for the letters

    // Seed 31415926 draws entries 255, 30, 162, then 92 and 54 from random(100).
    const WordList animals{"elephant", {{255, ""}, {30, "tigers"}, {162, "mouse"}}};
    // The limit is level plus 4 bytes, 5 here, so "tigers" with 6 is passed over. Three entry
    // draws and the roll of 92 step the seed four times.
    QTest::newRow("an empty entry and one a byte too long are drawn past at level 1")
        << animals << 31415926u << 1 << 0 << QByteArray("mouse") << 3983005362u << 162;
    // A limit of 6 accepts entry 30 on the second draw, so the third step is already the
    // random(100) roll: the seed that gives 162 out of 300 gives 54 out of 100.
    QTest::newRow("level 2 takes the six-byte word")
        << animals << 31415926u << 2 << 0 << QByteArray("tigers") << 2326401981u << 30;
    QTest::newRow("a high count leaves the first word and the draws alone")
        << animals << 31415926u << 1 << 15 << QByteArray("mouse") << 3983005362u << 162;

    // Seed 223 draws 299 first; random(301) would give 300.
    QTest::newRow("entry 300 is never drawn even when it is the only short one left")
        << WordList{"elephant", {{14, "cat"}, {300, "ant"}}} << 223u << 1 << 0 << QByteArray("cat")
        << 97905922u << 14;

    // Seed 86399999 draws entries 216, 298, 101.
    const WordList kana{nekodayo, {{298, nekoda}, {101, neko}}};
    QTest::newRow("a three-character double-byte word is six bytes, too long at level 1")
        << kana << 86399999u << 1 << 0 << QByteArray::fromStdString(neko) << 994124331u << 101;
    QTest::newRow("a four-character double-byte word is eight bytes, too long at level 2")
        << kana << 86399999u << 2 << 0 << QByteArray::fromStdString(nekoda) << 1451879330u << 298;

    // Seed 141 draws entry 127, then 1 from random(100), letters 0, 3, 12, 23,
    // then entries 58, 250, 271.
    const WordList chance{"elephant", {{127, "cat"}, {58, ""}, {271, "giraffe"}}};
    // "cat" is found first, but the roll of 1 replaces it with four letters: 0, 3, 12 and 23 are
    // a, d, m and x. That makes six draws and no entry to report, hence -1.
    QTest::newRow("one draw in a hundred gives four letters below a count of 10")
        << chance << 141u << 1 << 9 << QByteArray("admx") << 3882008887u << -1;
    // The same six draws come first, then three more entries: 58 is empty, 250 holds the 8-byte
    // filler, over the limit of 1 + 6 = 7, and 271 fits exactly.
    QTest::newRow("at a count of 10 the letters give way to a word of up to level plus 6 bytes")
        << chance << 141u << 1 << 10 << QByteArray("giraffe") << 3893950458u << 271;
    // The alphabet's 26 letters meet the limit of 20 + 6 = 26, so no further entry is drawn and
    // the seed ends where it does in the four-letter row.
    QTest::newRow("from level 20 the whole alphabet is short enough for the second pass")
        << chance << 141u << 20 << 10 << QByteArray("abcdefghijklmnopqrstuvwxyz") << 3882008887u << -1;

    QTest::newRow("the first entry is found among empty ones")
        << WordList{"", {{0, "cat"}}} << 20240613u << 1 << 0 << QByteArray("cat") << 2197188438u << 0;
    QTest::newRow("entry 299 is found among empty ones")
        << WordList{"", {{299, "dog"}}} << 20240613u << 1 << 0 << QByteArray("dog") << 3916159244u << 299;
}

// The picker makes exactly the draws of its three steps, in order, and returns what they lead to
// with the entry it came from.
void RandomAndPickerTest::pickerFollowsTheDrawsToTheExpectedWord()
{
    QFETCH(WordList, list);
    QFETCH(quint32, seed);
    QFETCH(int, lv);
    QFETCH(int, cool);
    QFETCH(QByteArray, expected);
    QFETCH(quint32, seedAfter);
    QFETCH(int, drawn);

    const Outcome got = pickFrom(list, seed, lv, cool);
    QCOMPARE(got.word, expected);
    QCOMPARE(got.seedAfter, seedAfter);
    QCOMPARE(got.drawn, drawn);
}

// Each row leaves the first pass, with its limit of level plus 4, without a candidate. For the
// largest level, 2147483647 + 4 wraps to -2147483645, which no length can meet.
void RandomAndPickerTest::pickerWithNothingToFindReturnsEmptyAndDrawsNothing_data()
{
    QTest::addColumn<WordList>("list");
    QTest::addColumn<int>("lv");
    QTest::addColumn<int>("cool");

    QTest::newRow("every entry empty") << WordList{"", {}} << 10 << 10;
    QTest::newRow("the only short word is entry 300") << WordList{"elephant", {{300, "ant"}}} << 1 << 0;
    // "giraffe" has 7 bytes: within the second limit of 7 but over the first limit of 5, and the
    // first pass needs a word of its own.
    QTest::newRow("a word that would only pass the second limit")
        << WordList{"", {{7, "giraffe"}}} << 1 << 10;
    // Limits wrap like the 32-bit level they come from.
    QTest::newRow("the largest level wraps its limit below every length")
        << WordList{"elephant", {}} << INT32_MAX << 10;
}

// A list with no word for the level would keep the draw loop going for ever.
void RandomAndPickerTest::pickerWithNothingToFindReturnsEmptyAndDrawsNothing()
{
    QFETCH(WordList, list);
    QFETCH(int, lv);
    QFETCH(int, cool);

    const Outcome got = pickFrom(list, 20240613u, lv, cool);
    QCOMPARE(got.word, QByteArray());
    // The starting seed coming back shows that the lack of a word was noticed before the first
    // draw.
    QCOMPARE(got.seedAfter, 20240613u);
    QCOMPARE(got.drawn, -1);
}

// Whether the list has a word is decided anew by each call, not remembered.
void RandomAndPickerTest::pickerLooksAtTheListAfreshOnEveryCall()
{
    std::string list[wordCount];
    Random gen;
    gen.seed = 20240613u;
    QCOMPARE(QByteArray::fromStdString(pickWord(gen, list, 1, 0)), QByteArray());

    list[0] = "cat";
    QCOMPARE(QByteArray::fromStdString(pickWord(gen, list, 1, 0)), QByteArray("cat"));
    // Equal to the final seed of the row "the first entry is found among empty ones", which has
    // the same list and start, so the call that found nothing added no draw.
    QCOMPARE(gen.seed, 2197188438u);
}

QTEST_APPLESS_MAIN(RandomAndPickerTest)
#include "test_random_and_picker.moc"
