// Romaji turned into kana as the player types, with no input method: the
// spellings of the two mainstream romaji tables, the longest match, っ and ん
// as an input method makes them, Backspace, and the guide.

#include "support/cp932.h"
#include "game/romaji.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#include <set>

namespace {


// Keys typed one by one for the target: '<' is Backspace, '\r' RETURN.
// Text before a '|' was in the box before.
romaji::Converter typed(const QString &keys, const QString &target, romaji::Style style = romaji::Style::hepburn)
{
    // Builds a fresh converter per call, so no row of a table can leak pending keys or style into
    // the next one.
    romaji::Converter converter;
    converter.setStyle(style);
    // Without a '|', section(0, -2) is empty and the box starts blank. With "ね|ko" it gives "ね",
    // and the last section, "ko", is what the loop below types.
    converter.reset(cp(keys.section(u'|', 0, -2)), cp(target));
    for (const QChar c : keys.section(u'|', -1)) {
        // These two marks stand for calls rather than characters, so a row cannot type a literal
        // '<' or a carriage return. Other characters go through cp() one at a time, which lets a
        // row type a double-byte character as a single key.
        if (c == u'<')
            converter.backspace();
        else if (c == u'\r')
            converter.finish();
        else
            converter.type(cp(QString(c)));
    }
    // Returned by value with whatever is still pending, so that a caller can look at text() or
    // guide() in the middle of a syllable. No finish() is added here: a row that wants RETURN has
    // to contain '\r'.
    return converter;
}

// A hiragana word unless a target in katakana is given.
const QString hira = QStringLiteral("あ");
// One kana is enough to set the script of a longer answer: "bakku" typed against this target is
// expected as バック, although only the first kana has a counterpart in it.
const QString kata = QStringLiteral("ア");

} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name ending in
// _data, which fills its rows first. Renaming one of a pair without the other cuts the test off
// from its table.
class RomajiTest : public QObject {
    Q_OBJECT

private slots:
    void keysGiveKanaAsAnInputMethodDoes_data();
    void keysGiveKanaAsAnInputMethodDoes();
    void everyRowOfTheTableGivesItsKana();
    void theTableHoldsBothInputMethodsSpellingsAndNoSymbol();
    void backspaceTakesBackAKeyNotYetKanaOrElseAWholeKana_data();
    void backspaceTakesBackAKeyNotYetKanaOrElseAWholeKana();
    void onlyHiraganaKatakanaAndTheLongVowelMarkAreKana_data();
    void onlyHiraganaKatakanaAndTheLongVowelMarkAreKana();
    void theGuideFollowsTheSpellingBeingTyped_data();
    void theGuideFollowsTheSpellingBeingTyped();
    void theKunreiGuideSpellsTheKunreiWayUntilAKeySaysOtherwise_data();
    void theKunreiGuideSpellsTheKunreiWayUntilAKeySaysOtherwise();
    void theGuideSpellingOfAnyKanaWordTypesThatWord();
};

// Each row holds the keys, the target and the text expected in the box. The target only guides the
// script here; the keys are converted even where they spell something else, as "sakura" against あ.
void RomajiTest::keysGiveKanaAsAnInputMethodDoes_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("text");

    QTest::newRow("a word") << "sakura" << hira << "さくら";
    // Text includes the pending letters: さ is settled by "sa", and the k that follows is shown as
    // it is until a vowel or another key decides it.
    QTest::newRow("an unfinished syllable shows its letters") << "sak" << hira << "さk";
    QTest::newRow("a katakana word is written in katakana") << "kamera" << "カメラ" << "カメラ";
    // Script is picked by position in the target: do and ra fall on ド and ラ, e and mo on え and も.
    // The last n is still pending until RETURN turns it into ん.
    QTest::newRow("the target's script, kana by kana") << "doraemon\r" << "ドラえもん" << "ドラえもん";
    // The target has one kana, yet the っ and パ beyond its end still come out in katakana, the
    // script it was written in.
    QTest::newRow("past the target, its own script") << "rappa" << "ラ" << "ラッパ";

    QTest::newRow("vowels") << "aiueo" << hira << "あいうえお";
    QTest::newRow("k") << "kakikukeko" << hira << "かきくけこ";
    QTest::newRow("s, Hepburn") << "sashisuseso" << hira << "さしすせそ";
    QTest::newRow("s, kunrei") << "si" << hira << "し";
    QTest::newRow("t, Hepburn") << "tachitsuteto" << hira << "たちつてと";
    QTest::newRow("t, kunrei") << "titu" << hira << "ちつ";
    QTest::newRow("n row") << "naninuneno" << hira << "なにぬねの";
    QTest::newRow("h") << "hahifuhehohu" << hira << "はひふへほふ";
    QTest::newRow("m, y, r") << "mamimumemoyayuyorarirurero" << hira << "まみむめもやゆよらりるれろ";
    QTest::newRow("w") << "wawowyiwyewu" << hira << "わをゐゑう";
    QTest::newRow("voiced") << "gagigugegozajizuzezodadidudedo" << hira << "がぎぐげござじずぜぞだぢづでど";
    QTest::newRow("ji the kunrei way") << "zi" << hira << "じ";
    QTest::newRow("b, p") << "babibubebopapipupepo" << hira << "ばびぶべぼぱぴぷぺぽ";
    // The answer stays katakana even against a hiragana target, so a comparison with text() must
    // not assume that the script always follows the target.
    QTest::newRow("vu has no hiragana in the code page") << "vu" << hira << "ヴ";
    // The c keys split by vowel: ca, cu and co give か, く and こ, while ci and ce give し and せ.
    QTest::newRow("c for the k row and for shi and se") << "cacicucecoqu" << hira << "かしくせこく";
    QTest::newRow("small kana with x") << "xaxixuxexoxyaxyuxyoxtuxwaxkaxke" << hira << "ぁぃぅぇぉゃゅょっゎヵヶ";
    // Both ltu and ltsu give っ, which is why it appears twice in the expected text.
    QTest::newRow("small kana with l") << "lalilulelolyalyulyoltultsulwalkalke" << hira << "ぁぃぅぇぉゃゅょっっゎヵヶ";
    QTest::newRow("more small i and e") << "xyilyixyelye" << hira << "ぃぃぇぇ";
    QTest::newRow("xtsu") << "xtsu" << hira << "っ";
    QTest::newRow("small kana in katakana") << "xaxtuxya" << kata << "ァッャ";

    QTest::newRow("yoon of k, g, n, h, b, p, m, r") << "kyagyunyohyabyupyomyarya" << hira << "きゃぎゅにょひゃびゅぴょみゃりゃ";
    QTest::newRow("yoon with i and e") << "kyikyegyegyi" << hira << "きぃきぇぎぇぎぃ";
    QTest::newRow("sha, sya") << "shasyashushoshe" << hira << "しゃしゃしゅしょしぇ";
    QTest::newRow("ja, zya, jya") << "jazyajyajujojezyi" << hira << "じゃじゃじゃじゅじょじぇじぃ";
    QTest::newRow("cha, tya, cya") << "chatyacyachuchochetyi" << hira << "ちゃちゃちゃちゅちょちぇちぃ";
    QTest::newRow("dya") << "dyadyudyo" << hira << "ぢゃぢゅぢょ";
    // Pairs that are easy to mix up: thi is ティ while twu is トゥ, and who is ウォ beside wi and we.
    QTest::newRow("katakana sounds") << "thidhidhutwufafifefowiwewhotsasheche" << kata
                                     << "ティディデュトゥファフィフェフォウィウェウォツァシェチェ";
    QTest::newRow("more katakana sounds") << "jeyekwaqavavivevotha" << kata << "ジェイェクァクァヴァヴィヴェヴォテャ";
    // The last spelling, vyu, mixes scripts on purpose: ヴ stays katakana while its small ゅ follows
    // the hiragana target.
    QTest::newRow("Mozc's own spellings") << "t'id'it'ud'ud'yuhwahwihwyukwikwozwivyu" << hira
                                          << "てぃでぃとぅどぅでゅふぁふぃふゅくぃくぉずぃヴゅ";
    QTest::newRow("Microsoft's own spellings") << "yifwafwifwefwofwufyifyeqwaqwoqya" << hira
                                               << "いふぁふぃふぇふぉふぅふぃふぇくぁくぉくゃ";

    // っ: the next syllable's first key doubled, any consonant but n.
    QTest::newRow("kitte") << "kitte" << hira << "きって";
    QTest::newRow("gakkou") << "gakkou" << hira << "がっこう";
    QTest::newRow("maccha") << "maccha" << hira << "まっちゃ";
    QTest::newRow("mattya") << "mattya" << hira << "まっちゃ";
    // The t and c are different letters, so this is not a doubled consonant; it depends on the
    // table having a tch spelling of its own.
    QTest::newRow("matcha") << "matcha" << hira << "まっちゃ";
    // Each group is a doubled letter plus a, with n left out. A doubled x or l gives っ and then
    // the small ぁ, and cca gives っか because ca is か.
    QTest::newRow("every consonant doubled") << "bbaddaffaggahhajjakkallammappaqqarrassattavvawwaxxayyazzacca" << hira
                                             << "っばっだっふぁっがっはっじゃっかっぁっまっぱっくぁっらっさったっヴぁっわっぁっやっざっか";
    QTest::newRow("a doubled consonant waits for its syllable") << "kitt" << hira << "きっt";
    // The second n completes ん at once and is not kept for the next syllable, so the a stands
    // alone. Reaching あんな therefore takes a third n.
    QTest::newRow("nn is no small tsu") << "anna" << hira << "あんあ";
    QTest::newRow("xtu before n") << "xtuna" << hira << "っな";
    QTest::newRow("xtu at the end") << "axtu" << hira << "あっ";
    QTest::newRow("small tsu in katakana") << "bakku" << kata << "バック";

    // ん
    QTest::newRow("nn") << "nn" << hira << "ん";
    QTest::newRow("n'") << "n'" << hira << "ん";
    QTest::newRow("xn") << "xn" << hira << "ん";
    // The j cannot continue a spelling that starts with n, so the waiting n becomes ん and j begins
    // the next syllable.
    QTest::newRow("a lone n before a consonant") << "kanji" << hira << "かんじ";
    QTest::newRow("a lone n waits") << "kin" << hira << "きn";
    QTest::newRow("a lone n at RETURN") << "kin\r" << hira << "きん";
    QTest::newRow("kinen is no kinnen") << "kinen\r" << hira << "きねん";
    QTest::newRow("kin'en") << "kin'en\r" << hira << "きんえん";
    // The pair nn settles ん before the e, so the vowel cannot join it to make ね; the final n is
    // completed by RETURN.
    QTest::newRow("kinnen") << "kinnen\r" << hira << "きんえん";
    QTest::newRow("honya") << "honya" << hira << "ほにゃ";
    QTest::newRow("honnya") << "honnya" << hira << "ほんや";
    QTest::newRow("hon'ya") << "hon'ya" << hira << "ほんや";
    QTest::newRow("n before the long vowel mark") << "n-" << hira << "んー";
    // The first two keys make one ん, and the third waits alone until RETURN makes the second.
    QTest::newRow("three n") << "nnn\r" << hira << "んん";
    // RETURN completes only a lone n. Other unfinished keys are left in the text as letters.
    QTest::newRow("a pending n other than lone stays at RETURN") << "ky\r" << hira << "ky";
    QTest::newRow("katakana n") << "menn" << kata << "メン";

    QTest::newRow("the long vowel mark") << "ra-men\r" << "ラーメン" << "ラーメン";
    QTest::newRow("capitals count as small letters") << "SAKURA KiTTe NN" << hira << "さくら きって ん";

    // Keys that fit no spelling stay as they were typed.
    QTest::newRow("a digit after a consonant") << "q1" << hira << "q1";
    // The k cannot go on with q, so it stays a letter, but the q is not lost: it starts a new
    // syllable and qa gives くぁ.
    QTest::newRow("no such spelling") << "kqa" << hira << "kくぁ";
    QTest::newRow("a syllable cut short") << "tsk" << hira << "tsk";
    QTest::newRow("a symbol") << "ky." << hira << "ky.";
    QTest::newRow("a blank") << "ne ko" << hira << "ね こ";
    QTest::newRow("a double-byte character") << "kあ" << hira << "kあ";
    // Spellings that are not these kana.
    QTest::newRow("ti is chi, not the katakana sound") << "ti" << "ティ" << "チ";
    QTest::newRow("si is shi") << "si" << kata << "シ";
    // The earlier text goes in through reset() and not as keys, so it is already kana when the k
    // arrives.
    QTest::newRow("what the box held stays before the keys") << "ね|ko" << hira << "ねこ";
}

void RomajiTest::keysGiveKanaAsAnInputMethodDoes()
{
    QFETCH(QString, keys);
    QFETCH(QString, target);
    QFETCH(QString, text);
    // The converter works on encoded byte strings, so the result is turned back into a QString
    // before it is compared with the row.
    QCOMPARE(uni(typed(keys, target).text()), text);
}

// Each spelling typed alone, then RETURN: its kana, and the keys it keeps.
void RomajiTest::everyRowOfTheTableGivesItsKana()
{
    const std::vector<romaji::Spelling> &table = romaji::spellings();
    // Guards the loop below, which would pass without checking anything if the table came back
    // empty.
    QVERIFY(table.size() > 290);
    for (const romaji::Spelling &row : table) {
        romaji::Converter converter;
        // The row's own kana is the target, so the script asked for is the script of the row and
        // the comparison needs no conversion between hiragana and katakana.
        converter.reset("", row.kana);
        for (const char c : row.keys)
            converter.type(std::string(1, c));
        // RETURN matters for the spelling n, which would otherwise still be waiting as a letter.
        // Keys that a row itself leaves pending must survive it, as the next two checks require.
        converter.finish();
        QVERIFY2(converter.text() == row.kana + row.pending, qPrintable(QString::fromStdString(row.keys)));
        QCOMPARE(converter.pending(), row.pending);
    }
}

// All of Mozc's spellings and Microsoft's, and of their symbols only "-".
void RomajiTest::theTableHoldsBothInputMethodsSpellingsAndNoSymbol()
{
    // Filled during the first loop, then used twice: to look up single spellings and to compare
    // each spelling with the others for shared beginnings.
    std::set<std::string> keys;
    for (const romaji::Spelling &row : romaji::spellings()) {
        QVERIFY2(row.keys.find_first_not_of("abcdefghijklmnopqrstuvwxyz'") == std::string::npos || row.keys == "-",
                 row.keys.c_str());
        // isKana is false for an empty string, so this also demands that each row produce
        // something.
        QVERIFY(romaji::isKana(row.kana));
        keys.insert(row.keys);
    }
    // Spellings that belong to one table or are easily dropped when the list is edited. Losing one
    // fails with that spelling as the message.
    for (const char *only : {"t'i", "d'i", "t'u", "d'u", "d'yu", "t'yu", "hwa", "hwi", "hwyu", "kwi", "kwo", "zwi", "vyu",
                             "yi", "fwa", "fwi", "fwe", "fwo", "fwu", "fyi", "fye", "qwa", "qwo", "qya", "qyu", "qyo",
                             "qwi", "qyi", "qwu", "qwe", "qye", "tch", "xn", "n'", "-"})
        QVERIFY2(keys.count(only), only);
    // Only n is both a spelling and the start of longer ones: only it waits.
    for (const std::string &k : keys)
        for (const std::string &longer : keys)
            if (longer.size() > k.size() && longer.compare(0, k.size(), k) == 0)
                QVERIFY2(k == "n", k.c_str());
}

// Rows are judged against one fixed target, きってこ, and guideTyped holds the part of the keys that
// the guide still counts towards it.
void RomajiTest::backspaceTakesBackAKeyNotYetKanaOrElseAWholeKana_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("guideTyped");
    QTest::newRow("a whole kana") << "sa<" << "" << "";
    QTest::newRow("a pending key") << "kik<" << "き" << "ki";
    // One k remains and is still live, so the o joins it as こ. The guide counts nothing because
    // the target begins with き.
    QTest::newRow("one of two pending keys") << "ky<o" << "こ" << "";
    // A yoon is two characters in the box, and Backspace takes one: きゃ loses ゃ and leaves き, which
    // then matches the target.
    QTest::newRow("the small kana of a yoon") << "kya<" << "き" << "ki";
    // With the second t gone, っ stays as settled kana, and the guide credits it with the single t
    // that the doubled consonant contributed.
    QTest::newRow("the pending key after a small tsu") << "kitt<" << "きっ" << "kit";
    QTest::newRow("then the small tsu") << "kitt<<" << "き" << "ki";
    QTest::newRow("a lone n") << "kin<" << "き" << "ki";
    QTest::newRow("a letter that fit nothing") << "q1<" << "q" << "";
    // Backspace on an empty box must do nothing, however often it is pressed.
    QTest::newRow("nothing left") << "a<<<" << "" << "";
    QTest::newRow("typed again") << "kyo<<ki" << "き" << "ki";
    // A key that fits no spelling is held with the keys before it.
    QTest::newRow("a key that fit nothing, and the key before it kept") << "sr<o" << "そ" << "";
    // The p is taken back and the earlier t is still pending, so the next t doubles it into っ and
    // te follows.
    QTest::newRow("on the way of the word") << "kitp<te" << "きって" << "kitte";
    // The n must not be settled as ん when w arrives, or the later e could no longer turn it into
    // ね.
    QTest::newRow("a lone n held with the key after it") << "nw<e" << "ね" << "";
    QTest::newRow("three keys held, two taken back") << "ksr<<o" << "こ" << "";
    // Here ra completes a syllable, which settles the s before it as a plain letter. Backspace
    // then removes ら whole.
    QTest::newRow("a spelling that fits ends the hold") << "sra<" << "s" << "";
    // After RETURN the s is only text. Backspace removes the r, and the o cannot join the s any
    // more, so it gives お and not そ.
    QTest::newRow("RETURN ends it too: the letters stay") << "sr\r<o" << "sお" << "";
    QTest::newRow("a character typed as it is ends it") << "srあ<<" << "s" << "";
}

void RomajiTest::backspaceTakesBackAKeyNotYetKanaOrElseAWholeKana()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(QString, guideTyped);
    // The target has a small tsu and repeats no syllable, so the rows can tell a guide that
    // follows the box from one that merely counts keys.
    const romaji::Converter converter = typed(keys, QStringLiteral("きってこ"));
    QCOMPARE(uni(converter.text()), text);
    QCOMPARE(QString::fromStdString(converter.guide().typed), guideTyped);
}

// The false rows sit close to the accepted ranges: characters that look like kana or occur beside
// them in Japanese words, and a word that is kana except for one character.
void RomajiTest::onlyHiraganaKatakanaAndTheLongVowelMarkAreKana_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("kana");
    QTest::newRow("hiragana") << "ねこ" << true;
    QTest::newRow("katakana") << "ネコ" << true;
    QTest::newRow("with the long vowel mark") << "ラーメン" << true;
    QTest::newRow("the last of each script") << "んヴヵヶ" << true;
    QTest::newRow("mixed scripts") << "ドラえもん" << true;
    // An empty word has no character that fails, so it needs a rule of its own.
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("letters") << "neko" << false;
    QTest::newRow("kanji") << "東京" << false;
    QTest::newRow("half-width katakana") << "ﾈｺ" << false;
    QTest::newRow("a blank") << "ね こ" << false;
    QTest::newRow("the middle dot") << "ア・イ" << false;
    QTest::newRow("an iteration mark") << "ここゝ" << false;
}

void RomajiTest::onlyHiraganaKatakanaAndTheLongVowelMarkAreKana()
{
    QFETCH(QString, word);
    QFETCH(bool, kana);
    QCOMPARE(romaji::isKana(cp(word)), kana);
}

// The bar separates keys accepted so far from keys still to type. A row without keys therefore
// starts with the bar and shows the default spelling of the whole word.
void RomajiTest::theGuideFollowsTheSpellingBeingTyped_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("guide"); // typed|rest

    QTest::newRow("the common spelling") << "しんぶん" << "" << "|shinbun";
    QTest::newRow("after s") << "しんぶん" << "s" << "s|hinbun";
    QTest::newRow("after si") << "しんぶん" << "si" << "si|nbun";
    QTest::newRow("tsu") << "つくえ" << "" << "|tsukue";
    QTest::newRow("after t") << "つくえ" << "t" << "t|sukue";
    QTest::newRow("after tu") << "つくえ" << "tu" << "tu|kue";
    QTest::newRow("fu, or hu once h is typed") << "ふね" << "h" << "h|une";
    // The default is chi, but once t is typed only ti can still reach ち, so the rest changes from
    // "hizu" after c to "izu" after t.
    QTest::newRow("chi, or ti once t is typed") << "ちず" << "t" << "t|izu";
    QTest::newRow("ji") << "じしょ" << "" << "|jisho";
    // Both ways of writing ん occur in one word: the inner one is doubled because え follows, while
    // the last needs only one n and RETURN.
    QTest::newRow("nn before a vowel") << "きんえん" << "" << "|kinnen";
    QTest::newRow("nn before y") << "ほんや" << "" << "|honnya";
    QTest::newRow("a lone n where it will do") << "かんじ" << "" << "|kanji";
    QTest::newRow("a lone n at the end") << "ほん" << "" << "|hon";
    QTest::newRow("a pending n before y") << "ほんや" << "hon" << "hon|nya";
    // The keys gave きね, and ね does not match ん, so the guide falls back to the matching "ki" and
    // spells the rest from there.
    QTest::newRow("a wrong syllable: typed up to it") << "きんえん" << "kine" << "ki|nnen";
    QTest::newRow("a doubled consonant") << "がっこう" << "" << "|gakkou";
    // The pending k already counts as the first half of the doubled consonant, although っ is not
    // in the text yet.
    QTest::newRow("its first key") << "がっこう" << "gak" << "gak|kou";
    QTest::newRow("the small tsu typed") << "がっこう" << "gakk" << "gakk|ou";
    QTest::newRow("cch") << "まっちゃ" << "" << "|maccha";
    QTest::newRow("tch once t is typed") << "まっちゃ" << "mat" << "mat|cha";
    // Two t keys rule out both the default maccha and matcha, leaving tya as the way to finish ちゃ.
    QTest::newRow("tty once tt is typed") << "まっちゃ" << "matt" << "matt|ya";
    QTest::newRow("xtu where no consonant follows") << "あっ" << "" << "|axtu";
    QTest::newRow("the long vowel mark and katakana sounds") << "パーティー" << "" << "|pa-thi-";
    QTest::newRow("in katakana") << "カメラ" << "ka" << "ka|mera";
    QTest::newRow("yoon") << "しゃしん" << "" << "|shashin";
    QTest::newRow("ja") << "じゃま" << "" << "|jama";
    QTest::newRow("a katakana sound") << "ヴァイオリン" << "" << "|vaiorin";
    QTest::newRow("a spelling with an apostrophe") << "てぃ" << "t'" << "t'|i";
}

void RomajiTest::theGuideFollowsTheSpellingBeingTyped()
{
    QFETCH(QString, target);
    QFETCH(QString, keys);
    QFETCH(QString, guide);
    const romaji::Guide g = typed(keys, target).guide();
    // Joining both parts with the bar checks where the split falls as well as the letters on each
    // side.
    QCOMPARE(QString::fromStdString(g.typed + "|" + g.rest), guide);
}

// Only the starting spelling differs from the Hepburn rows. Typed keys still take precedence, one
// syllable at a time.
void RomajiTest::theKunreiGuideSpellsTheKunreiWayUntilAKeySaysOtherwise_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("guide"); // typed|rest

    QTest::newRow("si, n") << "しんぶん" << "" << "|sinbun";
    QTest::newRow("sh typed: shi") << "しんぶん" << "sh" << "sh|inbun";
    QTest::newRow("tu") << "つくえ" << "" << "|tukue";
    QTest::newRow("ts typed: tsu") << "つくえ" << "ts" << "ts|ukue";
    QTest::newRow("ti, zu") << "ちず" << "" << "|tizu";
    QTest::newRow("c typed: chi") << "ちず" << "c" << "c|hizu";
    QTest::newRow("hu") << "ふね" << "" << "|hune";
    QTest::newRow("f typed: fu") << "ふね" << "f" << "f|une";
    QTest::newRow("zi and syo") << "じしょ" << "" << "|zisyo";
    // The j fixes じ alone; しょ after it goes back to syo, so the result is "jisyo" and not "jisho".
    QTest::newRow("j typed: ji, the rest still the Kunrei way") << "じしょ" << "j" << "j|isyo";
    QTest::newRow("sya") << "しゃしん" << "" << "|syasin";
    QTest::newRow("zya, zyu") << "じゃじゅ" << "" << "|zyazyu";
    QTest::newRow("tya before a small tsu") << "まっちゃ" << "" << "|mattya";
    QTest::newRow("in katakana") << "シャツ" << "" << "|syatu";
    // Writing zi and zu here would type じ and ず, so ぢ and づ have to keep di and du.
    QTest::newRow("what the Kunrei way would make another kana keeps its spelling") << "ぢづ" << "" << "|didu";
    QTest::newRow("spellings both ways share") << "かめら" << "" << "|kamera";
}

void RomajiTest::theKunreiGuideSpellsTheKunreiWayUntilAKeySaysOtherwise()
{
    QFETCH(QString, target);
    QFETCH(QString, keys);
    QFETCH(QString, guide);
    const romaji::Guide g = typed(keys, target, romaji::Style::kunrei).guide();
    QCOMPARE(QString::fromStdString(g.typed + "|" + g.rest), guide);
    // With nothing typed, the guide's rest must equal what spell() returns for the whole word;
    // mid(1) drops the leading bar from the expected text.
    if (keys.isEmpty())
        QCOMPARE(QString::fromStdString(romaji::spell(cp(target), romaji::Style::kunrei)), guide.mid(1));
}

// Any word of kana: its guide spelling, either way, typed key by key with
// RETURN, is the word.
void RomajiTest::theGuideSpellingOfAnyKanaWordTypesThatWord()
{
    // Holds 170 entries: 83 hiragana up to ん, 86 katakana up to ヶ, and the long vowel mark. Each
    // is one encoded string, so a word is built by joining entries and not by picking bytes.
    std::vector<std::string> kana;
    for (int c = 0x3041; c <= 0x3093; ++c)
        kana.push_back(cp(QString(QChar(c))));
    for (int c = 0x30A1; c <= 0x30F6; ++c)
        kana.push_back(cp(QString(QChar(c))));
    kana.push_back(cp(QStringLiteral("ー")));
    // A fixed seed makes the words the same on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // The unsigned multiplication wraps at 32 bits, and the shift scales the state to 0 up to n -
    // 1. From 12345 the first state is 1655067934, and with n = 8 that gives 3, so the first word
    // has four kana.
    const auto next = [&seed](size_t n) {
        seed = seed * 134775813u + 1;
        return static_cast<size_t>((static_cast<uint64_t>(seed) * n) >> 32);
    };
    for (int word = 0; word < 20000; ++word) {
        std::string target;
        const size_t length = 1 + next(8);
        for (size_t i = 0; i < length; ++i)
            target += kana[next(kana.size())];
        // Odd words use Kunrei and even ones Hepburn, so each style gets 10000 words.
        const romaji::Style style = word % 2 ? romaji::Style::kunrei : romaji::Style::hepburn;
        // Random words include orders no real word has, such as っ at the end, before a vowel or
        // before ん, where doubling a consonant cannot work.
        const std::string keys = romaji::spell(target, style);
        const std::string text = romaji::typed(keys, target);
        if (text != target)
            QFAIL(qPrintable(uni(target) + " spelled " + QString::fromStdString(keys) + " gives " + uni(text)));
        // Typed that way, the guide shows every key typed.
        romaji::Converter converter;
        // Uses the same style as spell() did; with the other one, the guide could prefer different
        // keys from those about to be typed.
        converter.setStyle(style);
        converter.reset("", target);
        for (const char c : keys)
            converter.type(std::string(1, c));
        // Completes a final lone n, which spell() may leave for RETURN. Until then the last ん is
        // not in the text.
        converter.finish();
        QCOMPARE(converter.guide().typed, keys);
        // An empty rest shows that the guide regards the word as complete, not just that the keys
        // typed so far were right.
        QCOMPARE(converter.guide().rest, std::string());
    }
}

// These tests need no application object or event loop. The moc file is included because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(RomajiTest)
#include "test_romaji.moc"
