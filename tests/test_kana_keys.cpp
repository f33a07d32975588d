// A word in kana typed on the JIS kana layout: each key found by its place,
// X's number for it or the US layout's character there, the kana it types
// with Shift and without, ゛ and ゜ joined to the kana before them and taken
// back first, and the guide's keys written as their kana.

#include "support/cp932.h"
#include "game/kana_keys.h"
#include "game/romaji.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <algorithm>

namespace {


// Kana typed one by one on the layout for the target: '<' is Backspace.
romaji::Converter typedOnKeys(const QString &kana, const QString &target)
{
    romaji::Converter converter;
    converter.setStyle(romaji::Style::kana);
    // Both sides go through cp() because the converter works on encoded bytes, while the test
    // tables are QStrings.
    converter.reset("", cp(target));
    for (const QChar c : kana) {
        // This test has to come before the ASCII one: '<' is itself below 0x80 and would otherwise
        // be typed as a character.
        if (c == u'<')
            converter.backspace();
        else if (c.unicode() < 0x80)
            converter.type(std::string(1, c.toLatin1()));
        else
            converter.typeKana(cp(QString(c)));
    }
    return converter;
}

// Gives "none" when keyAt finds no key, so a row can expect that a key types nothing.
QString kanaAt(int keycode, char typed, bool shift)
{
    // The lookup must come before typedBy, as it may change shift. The row for '#' passes false
    // yet expects ぁ, while the same key without Shift types あ, so the character found has to
    // settle Shift as well as the key.
    const kanaKeys::Key *key = kanaKeys::keyAt(keycode, typed, shift);
    return key ? uni(kanaKeys::typedBy(*key, shift)) : QStringLiteral("none");
}

} // namespace

// Qt Test runs a slot once for each row that its partner ending in _data adds. The last two slots
// have no partner and run once, looping over their own cases.
class KanaKeysTest : public QObject {
    Q_OBJECT

private slots:
    void eachKeyTypesItsKanaByItsPlace_data();
    void eachKeyTypesItsKanaByItsPlace();
    void aKeyIsFoundByXsNumberOrElseByTheUsCharacter_data();
    void aKeyIsFoundByXsNumberOrElseByTheUsCharacter();
    void soundMarksJoinTheKanaBeforeThemAndGoBackFirst_data();
    void soundMarksJoinTheKanaBeforeThemAndGoBackFirst();
    void theGuideShowsTheKeysAsTheirKana_data();
    void theGuideShowsTheKeysAsTheirKana();
    void theGuideKeysOfAnyTypableWordTypeIt();
    void theLayoutsSignsReadBackFromUtf8();
};

void KanaKeysTest::eachKeyTypesItsKanaByItsPlace_data()
{
    QTest::addColumn<QString>("places"); // XKB names, a row of the keyboard
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("shifted");
    // The strings match by position: the third name, AE03, goes with あ and, shifted, ぁ. Names are
    // parted by one blank, since the test splits on it.
    QTest::newRow("the number row") << "AE01 AE02 AE03 AE04 AE05 AE06 AE07 AE08 AE09 AE10 AE11 AE12 AE13"
                                    << "ぬふあうえおやゆよわほへー" << "ぬふぁぅぇぉゃゅょをほへー";
    QTest::newRow("the top row") << "AD01 AD02 AD03 AD04 AD05 AD06 AD07 AD08 AD09 AD10 AD11 AD12"
                                 << "たていすかんなにらせ゛゜" << "たてぃすかんなにらせ゛「";
    QTest::newRow("the home row") << "AC01 AC02 AC03 AC04 AC05 AC06 AC07 AC08 AC09 AC10 AC11 AC12"
                                  << "ちとしはきくまのりれけむ" << "ちとしはきくまのりれけ」";
    QTest::newRow("the bottom row") << "AB01 AB02 AB03 AB04 AB05 AB06 AB07 AB08 AB09 AB10 AB11"
                                    << "つさそひこみもねるめろ" << "っさそひこみも、。・ろ";
    // This key repeats the kana of AE13 and of AB11, the two keys that a US keyboard lacks, so ー
    // and ろ can still be typed there.
    QTest::newRow("the key left of 1, on a US keyboard") << "TLDE" << "ー" << "ろ";
}

void KanaKeysTest::eachKeyTypesItsKanaByItsPlace()
{
    QFETCH(QString, places);
    QFETCH(QString, kana);
    QFETCH(QString, shifted);
    const QStringList names = places.split(u' ');
    // A mismatch ends the test here, before kana[i] could run past the end.
    QCOMPARE(names.size(), kana.size());
    for (int i = 0; i < names.size(); ++i) {
        // The iterator outlives this statement and its ends come from separate calls, so layout()
        // must hand out the same lasting container each time.
        const auto found = std::find_if(kanaKeys::layout().begin(), kanaKeys::layout().end(),
                                        [&](const kanaKeys::Key &k) { return k.place == names[i].toStdString(); });
        QVERIFY2(found != kanaKeys::layout().end(), qPrintable(names[i]));
        QCOMPARE(uni(kanaKeys::typedBy(*found, false)), QString(kana[i]));
        QCOMPARE(uni(kanaKeys::typedBy(*found, true)), QString(shifted[i]));
    }
}

void KanaKeysTest::aKeyIsFoundByXsNumberOrElseByTheUsCharacter_data()
{
    QTest::addColumn<int>("keycode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("kana");
    // X's numbers for the places, evdev's plus 8.
    QTest::newRow("1 is 10") << 10 << "1" << false << "ぬ";
    QTest::newRow("0 with Shift is 19") << 19 << ")" << true << "を";
    QTest::newRow("q is 24") << 24 << "q" << false << "た";
    QTest::newRow("e with Shift") << 26 << "E" << true << "ぃ";
    QTest::newRow("a is 38") << 38 << "a" << false << "ち";
    QTest::newRow("z with Shift is 52") << 52 << "Z" << true << "っ";
    // 21 is 10 + 11, the twelfth key of the number row, hence へ. Going by the character instead
    // would give the US 6 key with Shift, ぉ.
    QTest::newRow("the place decides, not the layout's character: ^ of JIS") << 21 << "^" << false << "へ";
    QTest::newRow("@ of JIS") << 34 << "@" << false << "゛";
    QTest::newRow("[ of JIS") << 35 << "[" << false << "゜";
    QTest::newRow("] of JIS, the place of US backslash") << 51 << "]" << false << "む";
    // This key and the next both type a backslash, so their numbers alone tell ー from ろ. With no
    // number, a backslash is む.
    QTest::newRow("the yen key") << 132 << "\\" << false << "ー";
    QTest::newRow("the ro key") << 97 << "\\" << false << "ろ";
    QTest::newRow("the key left of 1 typing `") << 49 << "`" << false << "ー";
    QTest::newRow("the key left of 1 typing ~") << 49 << "~" << true << "ろ";
    // The number is that of the two rows above, but the event carries no character. At this place
    // the number alone must not yield a kana.
    QTest::newRow("半角/全角 on a JIS keyboard types nothing") << 49 << "" << false << "none";
    // A number outside the layout must not fall back to the character: "1" with number 0 gives ぬ,
    // but from the keypad it gives nothing.
    QTest::newRow("a key of the keypad") << 87 << "1" << false << "none";
    QTest::newRow("Shift alone") << 50 << "" << true << "none";
    // An event with no number: the US layout places the character.
    QTest::newRow("no number: 1") << 0 << "1" << false << "ぬ";
    QTest::newRow("no number: # is 3 with Shift") << 0 << "#" << false << "ぁ";
    QTest::newRow("no number: [") << 0 << "[" << false << "゛";
    QTest::newRow("no number: ]") << 0 << "]" << false << "゜";
    QTest::newRow("no number: backslash") << 0 << "\\" << false << "む";
    QTest::newRow("no number: quote") << 0 << "'" << false << "け";
    QTest::newRow("no number: <") << 0 << "<" << false << "、";
    QTest::newRow("no number: `") << 0 << "`" << false << "ー";
    QTest::newRow("no number: a blank") << 0 << " " << false << "none";
    QTest::newRow("no number and no character") << 0 << "" << false << "none";
}

void KanaKeysTest::aKeyIsFoundByXsNumberOrElseByTheUsCharacter()
{
    QFETCH(int, keycode);
    QFETCH(QString, typed);
    QFETCH(bool, shift);
    QFETCH(QString, kana);
    // An empty string has no first character to read, so 0 stands for no character.
    QCOMPARE(kanaAt(keycode, typed.isEmpty() ? 0 : typed[0].toLatin1(), shift), kana);
}

void KanaKeysTest::soundMarksJoinTheKanaBeforeThemAndGoBackFirst_data()
{
    QTest::addColumn<QString>("kana"); // as the keys type them; '<' is Backspace
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guide"); // typed|rest

    QTest::newRow("voiced") << "か゛" << "が" << "が" << "か゛|";
    // The target is あ on purpose: marks join whatever word is on offer. As the text does not begin
    // the target, the guide still has all of あ to type.
    QTest::newRow("every voiced kana") << "か゛き゛く゛け゛こ゛さ゛し゛す゛せ゛そ゛た゛ち゛つ゛て゛と゛は゛ひ゛ふ゛へ゛ほ゛"
                                       << "あ" << "がぎぐげござじずぜぞだぢづでどばびぶべぼ" << "|あ";
    QTest::newRow("semi-voiced") << "は゜ひ゜ふ゜へ゜ほ゜" << "ぱぴぷぺぽ" << "ぱぴぷぺぽ" << "は゜ひ゜ふ゜へ゜ほ゜|";
    QTest::newRow("う with ゛ is ヴ") << "う゛" << "ヴ" << "ヴ" << "う゛|";
    // The text takes the target's script, ガム, while the guide stays in the hiragana of the keys.
    QTest::newRow("in katakana") << "か゛む" << "ガム" << "ガム" << "か゛む|";
    QTest::newRow("a mark that joins nothing stays") << "あ゛" << "あ" << "あ゛" << "あ|";
    QTest::newRow("a mark on a voiced kana stays") << "か゛゛" << "が" << "が゛" << "か゛|";
    // After か alone the guide would wait for ゛. The ゜ closes that way to が, so nothing counts as
    // typed and the guide starts over.
    QTest::newRow("゜ after か stays") << "か゜" << "が" << "か゜" << "|か゛";
    QTest::newRow("a mark first stays") << "゛か" << "か" << "゛か" << "|か";
    QTest::newRow("Backspace takes the mark first") << "か゛<" << "が" << "か" << "か|゛";
    QTest::newRow("then the kana") << "か゛<<" << "が" << "" << "|か゛";
    QTest::newRow("and the mark again") << "は゜<゛" << "ば" << "ば" << "は゛|";
    QTest::newRow("a small kana") << "きゃ" << "きゃ" << "きゃ" << "きゃ|";
    QTest::newRow("a kana awaiting its mark is on the way") << "は" << "ぱん" << "は" << "は|゜ん";
    // か can become が but not ぎ, so the guide asks for き from the start, unlike は before ぱ above.
    QTest::newRow("a kana no mark mends is not") << "か" << "ぎん" << "か" << "|き゛ん";
    QTest::newRow("a key of no kana, as it is") << "た1" << "たい" << "た1" << "た|い";
}

void KanaKeysTest::soundMarksJoinTheKanaBeforeThemAndGoBackFirst()
{
    QFETCH(QString, kana);
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(QString, guide);
    const romaji::Converter converter = typedOnKeys(kana, target);
    QCOMPARE(uni(converter.text()), text);
    const romaji::Guide g = converter.guide();
    QCOMPARE(uni(g.typed) + u'|' + uni(g.rest), guide);
    // On the way exactly while the text, a mark perhaps added, starts the target.
    const QString rest = guide.section(u'|', 1);
    // For は typed towards ぱん the first test fails, but the rest starts with ゜, so it is on the
    // way. For か towards ぎん the rest starts with き, so it is not.
    const bool onTheWay = target.startsWith(text) || (!text.isEmpty() && (rest.startsWith(u'゛') || rest.startsWith(u'゜')));
    QCOMPARE(converter.onTrack(), onTheWay);
}

void KanaKeysTest::theGuideShowsTheKeysAsTheirKana_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("keys");
    QTest::newRow("plain kana") << "さくら" << "さくら";
    // っ has a key of its own, つ's or z's place with Shift, so it stays whole while が splits into
    // two keys.
    QTest::newRow("voiced, semi-voiced and small kana") << "がっこう" << "か゛っこう";
    QTest::newRow("katakana as the kana of the keys") << "パーティー" << "は゜ーてぃー";
    QTest::newRow("ヴ") << "ヴァイオリン" << "う゛ぁいおりん";
    QTest::newRow("を and ん") << "ほんをよむ" << "ほんをよむ";
    QTest::newRow("kana no key types stand for themselves") << "ゎゐゑヵヶ" << "ゎゐゑヵヶ";
}

void KanaKeysTest::theGuideShowsTheKeysAsTheirKana()
{
    QFETCH(QString, word);
    QFETCH(QString, keys);
    QCOMPARE(uni(romaji::spell(cp(word), romaji::Style::kana)), keys);
}

// Every kana but ゎ, ゐ, ゑ, ヵ and ヶ has keys; typed, they give the word.
void KanaKeysTest::theGuideKeysOfAnyTypableWordTypeIt()
{
    QStringList kana;
    for (int c = 0x3041; c <= 0x3093; ++c)
        kana << QString(QChar(c));
    // The range stops at ヴ, U+30F4. ヵ and ヶ come right after it, which is why the list of kana to
    // remove need not name them.
    for (int c = 0x30A1; c <= 0x30F4; ++c)
        kana << QString(QChar(c));
    kana << QStringLiteral("ー");
    for (const char *untypable : {"ゎ", "ゐ", "ゑ", "ヮ", "ヰ", "ヱ"})
        kana.removeAll(untypable);
    // A fixed seed gives the same words on each run, so a failure can be repeated.
    uint32_t seed = 777;
    const auto next = [&seed](int n) {
        seed = seed * 134775813u + 1;
        // The high half of the 64-bit product scales the seed to 0 up to n - 1: with n = 6, a seed
        // of 0x80000000 gives 3. The cast to 64 bits must come before the multiplication, or the
        // high half is lost.
        return static_cast<int>((static_cast<uint64_t>(seed) * static_cast<uint32_t>(n)) >> 32);
    };
    for (int word = 0; word < 5000; ++word) {
        QString target;
        // The length, 1 to 6, is drawn once in the initialiser. Drawn in the condition, it would
        // change at each step.
        for (int i = 0, length = 1 + next(6); i < length; ++i)
            target += kana[next(static_cast<int>(kana.size()))];
        const QString keys = uni(romaji::spell(cp(target), romaji::Style::kana));
        romaji::Converter converter = typedOnKeys(keys, target);
        // A word may mix hiragana and katakana, so this also checks that the script follows the
        // target kana by kana.
        QVERIFY2(uni(converter.text()) == target, qPrintable(target + " typed " + keys + " gives " + uni(converter.text())));
        QCOMPARE(uni(converter.guide().typed), keys);
        QVERIFY(converter.guide().rest.empty());
    }
}

// The answers keep the keys typed on the layout as their kana in UTF-8.
void KanaKeysTest::theLayoutsSignsReadBackFromUtf8()
{
    for (const kanaKeys::Key &key : kanaKeys::layout())
        for (const bool shift : {false, true}) {
            const std::string &kana = kanaKeys::typedBy(key, shift);
            const std::string utf8 = kanaKeys::toUtf8(kana);
            // Checked against Qt's own decoding first: the round trip below would still pass if
            // both functions shared the same mistake.
            QCOMPARE(QString::fromStdString(utf8), uni(kana));
            QCOMPARE(kanaKeys::fromUtf8(utf8), kana);
        }
    QCOMPARE(kanaKeys::fromUtf8("a"), std::string());
    // Both kana are on the layout, yet the answer is empty: fromUtf8 takes a single sign, not a
    // run of them.
    QCOMPARE(kanaKeys::fromUtf8("ねこ"), std::string());
    QCOMPARE(kanaKeys::fromUtf8("猫"), std::string());
    // No key types ヴ by itself, so toUtf8 must also convert kana from outside the layout.
    QCOMPARE(kanaKeys::toUtf8(cp(QStringLiteral("ヴ"))), std::string("ヴ"));
}

// This main creates no application object, so tests added here cannot use widgets.
QTEST_APPLESS_MAIN(KanaKeysTest)
#include "test_kana_keys.moc"
