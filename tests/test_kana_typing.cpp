// Words in kana typed in romaji, or on the JIS kana layout, with no input
// method: the edit box converts the keys while such a word is on offer, the
// system's input method is off meanwhile, the word is judged as ever, and
// the frame shows a word's reading and a guide without touching any other
// pixel.

#include "game/game_state.h"
#include "support/test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QHash>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

// A game on a list chosen on the command line whose every entry is this
// word, started, at the level asked, with its word on offer. The seed is
// one whose draws give words, not the four random letters, for a while.
struct KanaGame {
    GameFolder folder;
    BoxRecorder boxes;
    std::unique_ptr<TForm1> form;

    explicit KanaGame(const ListedWord &entry, int32_t lv = 1, bool calm = false, Options options = Options())
    {
        options.calm = calm;
        options.words = "a list of one word";
        options.chosenWords.assign(maxEntries, entry);
        // A level picture of one colour that none of the texts has.
        QImage plain(50, 50, QImage::Format_RGB32);
        plain.fill(qRgb(40, 160, 60));
        plain.save(folder.file(QStringLiteral("cg/1.bmp")), "BMP");
        form = createForm(folder, options);
        form->show();
        QTest::keyClick(edit(), Qt::Key_Return);
        my.lv = lv;
        my.time = 30;
        randomGen.seed = 20240611u;
        tick();
    }

    static constexpr size_t maxEntries = 300;
    Edit *edit() const { return form->inkey_l; }
    void tick() { form->Timer1Timer(form->Timer1); }
    QImage frame() const { return surface(*form); }
};

ListedWord kana(const char *utf8)
{
    return {sjis(utf8), std::string()};
}

ListedWord withReading(const char *written, const char *reading)
{
    return {sjis(reading), sjis(written)};
}

// What an input method is told before it takes the keys.
bool takesInputMethod(QWidget *widget)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(widget, &query);
    return query.value(Qt::ImEnabled).toBool();
}

// The n commonest colours of an area, the commonest first.
QList<QRgb> commonest(const QImage &image, const QRect &area, int n)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QList<QRgb> colours = counts.keys();
    std::sort(colours.begin(), colours.end(), [&](QRgb a, QRgb b) { return counts[a] > counts[b]; });
    return colours.mid(0, n);
}

// The smallest rectangle holding every pixel where the frames differ, in
// rows from top to bottom (exclusive).
QRect differing(const QImage &a, const QImage &b, int top, int bottom)
{
    QRect box;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// A key pressed as X reports it: its number for the place (the US layout's
// character there given; ¥ and ろ for the two keys a US keyboard has not),
// Shift where the character needs it, and the character as the text.
void pressAt(Edit *edit, QChar c)
{
    static const QString places[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'", "zxcvbnm,./"};
    static const QString shiftedPlaces[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"", "ZXCVBNM<>?"};
    static const int firstOfRow[] = {10, 24, 38, 52};
    int keycode = 0;
    bool shift = false;
    for (int row = 0; row < 4; ++row) {
        if (places[row].contains(c))
            keycode = firstOfRow[row] + static_cast<int>(places[row].indexOf(c));
        if (shiftedPlaces[row].contains(c)) {
            keycode = firstOfRow[row] + static_cast<int>(shiftedPlaces[row].indexOf(c));
            shift = true;
        }
    }
    if (c == u'\\' || c == u'|')
        keycode = 51;
    if (c == u'`' || c == u'~')
        keycode = 49;
    if (c == u'¥' || c == u'ろ')
        keycode = c == u'¥' ? 132 : 97;
    shift = shift || c == u'|' || c == u'~';
    QVERIFY2(keycode != 0, qPrintable(QString(c)));
    const QString text = keycode == 132 || keycode == 97 ? QStringLiteral("\\") : QString(c);
    QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), shift ? Qt::ShiftModifier : Qt::NoModifier,
                    static_cast<quint32>(keycode), 0, 0, text);
    QApplication::sendEvent(edit, &press);
}

} // namespace

class KanaTypingTest : public QObject {
    Q_OBJECT

private slots:
    void romajiTypedForAKanaWordIsJudgedAsItsKana_data();
    void romajiTypedForAKanaWordIsJudgedAsItsKana();
    void aWordWithAReadingIsShownAsWrittenAndTypedByItsReading();
    void aKanaWordFromTheWordListFileIsConvertedToo();
    void theReadingAndTheGuideChangeNoOtherPixel_data();
    void theReadingAndTheGuideChangeNoOtherPixel();
    void theGuideShowsTheKeysTypedAndThoseToTypeReadably();
    void theGuideIsLeftOutOrSpelledAsThePlayerChose();
    void onTheKanaLayoutAKeyTypesTheKanaOfItsPlace_data();
    void onTheKanaLayoutAKeyTypesTheKanaOfItsPlace();
    void onTheKanaLayoutAWordIsGuidedAndJudged();
    void withTheInputMethodOptionNoWordIsConverted();
    void theInputMethodIsOffExactlyWhileAKanaWordIsOnOffer_data();
    void theInputMethodIsOffExactlyWhileAKanaWordIsOnOffer();
    void switchingTheInputMethodOffLetsNothingItComposedIntoTheBox();
    void whileConvertingTheBoxIsTypedAtItsEndOnly();
    void theKeysPendingAreDroppedWhenTheBoxIsEmptied();
};

void KanaTypingTest::romajiTypedForAKanaWordIsJudgedAsItsKana_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("lv");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("box"); // the edit box before RETURN
    QTest::addColumn<int>("judged");

    QTest::newRow("neko") << "ねこ" << 1 << "neko" << "ねこ" << 100;
    QTest::newRow("capitals") << "ねこ" << 1 << "NeKo" << "ねこ" << 100;
    QTest::newRow("c for k") << "ねこ" << 1 << "neco" << "ねこ" << 100;
    QTest::newRow("a doubled consonant") << "ねこ" << 1 << "nekko" << "ねっこ" << 70;
    QTest::newRow("an unfinished syllable") << "ねこ" << 1 << "nek" << "ねk" << 70;
    QTest::newRow("a Backspace") << "ねこ" << 1 << "neki\bko" << "ねこ" << 100;
    QTest::newRow("katakana") << "カメラ" << 2 << "kamera" << "カメラ" << 100;
    QTest::newRow("a lone n, made n at RETURN") << "ほん" << 1 << "hon" << "ほn" << 100;
    QTest::newRow("kinnen") << "きんえん" << 4 << "kinnen" << "きんえn" << 100;
    QTest::newRow("kin'en") << "きんえん" << 4 << "kin'en" << "きんえn" << 100;
    QTest::newRow("kinen is another word") << "きんえん" << 4 << "kinen" << "きねn" << 70;
    QTest::newRow("the long vowel mark") << "ラーメン" << 4 << "ra-men" << "ラーメn" << 100;
    QTest::newRow("ti is no ti sound") << "ティー" << 2 << "ti-" << "チー" << 70;
}

// The key-down handler runs first, as ever; the RETURN is judged on the box.
void KanaTypingTest::romajiTypedForAKanaWordIsJudgedAsItsKana()
{
    QFETCH(QString, word);
    QFETCH(int, lv);
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(int, judged);
    KanaGame game(kana(word.toUtf8().constData()), lv);
    QCOMPARE(::word, sjis(word.toUtf8().constData()));
    QVERIFY(game.edit()->converting());
    for (const QChar c : keys) {
        if (c == u'\b')
            QTest::keyClick(game.edit(), Qt::Key_Backspace);
        else
            QTest::keyClick(game.edit(), c.toLatin1());
    }
    QCOMPARE(QString::fromStdString(game.edit()->text()), QString::fromStdString(sjis(box.toUtf8().constData())));
    const int32_t before = phase;
    QTest::keyClick(game.edit(), Qt::Key_Return);
    QCOMPARE(phase, judged);
    if (judged == 100) {
        // The word's own bytes count: two a kana.
        QCOMPARE(point, (41 - 30) * static_cast<int32_t>(sjis(word.toUtf8().constData()).size()) + 100 - 2 * before);
        QCOMPARE(game.edit()->text(), sjis(word.toUtf8().constData()));
    }
}

// Shown as written, its reading in small kana right over it; typed, judged
// and counted by its reading.
void KanaTypingTest::aWordWithAReadingIsShownAsWrittenAndTypedByItsReading()
{
    KanaGame game(withReading("東京", "とうきょう"), 6);
    QCOMPARE(word, sjis("とうきょう"));
    QCOMPARE(game.form->shownWord(), sjis("東京"));
    QVERIFY(game.edit()->converting());

    game.tick();
    const QImage field = game.frame();
    const QRect written = textCell(QStringLiteral("東京"), 20, 0, 230, true);
    QVERIFY(countOf(field, written, aqua) > 20);
    QVERIFY(countOf(field, written, blue) > 20);
    // The reading's cell ends where the word's begins, centred over it.
    Canvas measure(1, 1);
    measure.setFontStyle(true, false);
    measure.setFontSize(10);
    const int w = measure.textWidth(sjis("とうきょう"));
    const QRect reading((500 - w) / 2, 230 - measure.textHeight(), w, measure.textHeight());
    QVERIFY(countOf(field, reading, aqua) + countOf(field, reading, blue) > reading.width() * reading.height() / 2);
    QCOMPARE(field.pixel(reading.left(), reading.top()), blue);
    QCOMPARE(field.pixel(reading.right(), reading.bottom()), blue);

    QTest::keyClicks(game.edit(), "toukyou");
    QCOMPARE(game.edit()->text(), sjis("とうきょう"));
    QTest::keyClick(game.edit(), Qt::Key_Return);
    QCOMPARE(phase, 100);
    QCOMPARE(point, (41 - 30) * 10 + bonus);
}

// Not only a chosen list: any word in kana is typed in romaji.
void KanaTypingTest::aKanaWordFromTheWordListFileIsConvertedToo()
{
    GameFolder folder;
    BoxRecorder boxes;
    QByteArray list;
    for (int i = 0; i < wordCount; ++i)
        list += QByteArray::fromStdString(sjis("いぬ")) + "\r\n";
    folder.write("dat/name.dat", list);
    auto form = createForm(folder);
    form->show();
    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    // A seed whose draw is a word, not the four random letters.
    randomGen.seed = 20240611u;
    form->Timer1Timer(form->Timer1);
    QVERIFY(form->inkey_l->converting());
    QCOMPARE(form->shownWord(), sjis("いぬ"));
    QTest::keyClicks(form->inkey_l, "inu");
    QTest::keyClick(form->inkey_l, Qt::Key_Return);
    QCOMPARE(phase, 100);
}

void KanaTypingTest::theReadingAndTheGuideChangeNoOtherPixel_data()
{
    QTest::addColumn<bool>("calm");
    QTest::newRow("the game's look") << false;
    QTest::newRow("the calm look") << true;
}

// The same game twice, with the word 猫 on offer: once a word to type as
// written, once with its reading ねこ. The frames differ only in the
// reading's cell over the word and in the guide's box, which stands clear of
// the typed-key boxes (to y 270), the edit box (from y 316) and the time bar.
// The generator makes the same draws either way.
void KanaTypingTest::theReadingAndTheGuideChangeNoOtherPixel()
{
    QFETCH(bool, calm);
    std::vector<QImage> plain;
    std::vector<QImage> aided;
    uint32_t plainSeed = 0;
    for (const bool reading : {false, true}) {
        KanaGame game(reading ? withReading("猫", "ねこ") : ListedWord{sjis("猫"), std::string()}, 1, calm);
        QCOMPARE(game.edit()->converting(), reading);
        std::vector<QImage> &frames = reading ? aided : plain;
        frames.push_back(game.frame()); // the tick that offered the word
        for (int i = 0; i < 3; ++i) {
            game.tick();
            frames.push_back(game.frame());
        }
        if (!reading)
            plainSeed = randomGen.seed;
        else
            QCOMPARE(randomGen.seed, plainSeed);
    }
    for (size_t i = 0; i < plain.size(); ++i) {
        QCOMPARE(differing(plain[i], aided[i], 230, 270), QRect());
        const QRect over = differing(plain[i], aided[i], 0, 230);
        const QRect under = differing(plain[i], aided[i], 270, 500);
        QVERIFY(!over.isEmpty() && !under.isEmpty());
        QVERIFY2(over.top() > 200, qPrintable(QString::number(over.top())));
        QVERIFY2(under.top() > 270 && under.bottom() < 316,
                 qPrintable(QStringLiteral("%1 to %2").arg(under.top()).arg(under.bottom())));
        // Each on a plain box of its own: blue over the word, navy under it.
        QCOMPARE(aided[i].pixel(over.left(), over.top()), blue);
        QCOMPARE(aided[i].pixel(under.left(), under.top()), navy);
        QCOMPARE(aided[i].pixel(under.right(), under.bottom()), navy);
    }
}

// --guide off: the word with a reading differs from the same word typed as
// written over the word alone. --spelling kunrei: the guide spells the
// Kunrei way until a key says otherwise.
void KanaTypingTest::theGuideIsLeftOutOrSpelledAsThePlayerChose()
{
    Options off;
    off.guide = false;
    std::vector<QImage> frames;
    for (const bool reading : {false, true}) {
        KanaGame game(reading ? withReading("猫", "ねこ") : ListedWord{sjis("猫"), std::string()}, 1, false, off);
        QCOMPARE(game.edit()->converting(), reading);
        game.tick();
        frames.push_back(game.frame());
    }
    QCOMPARE(differing(frames[0], frames[1], 230, 500), QRect());
    QVERIFY(!differing(frames[0], frames[1], 0, 230).isEmpty());

    Options kunrei;
    kunrei.spelling = romaji::Style::kunrei;
    KanaGame game(kana("しゃしん"), 4, false, kunrei);
    QCOMPARE(game.edit()->converter().guide().rest, std::string("syasin"));
    QTest::keyClicks(game.edit(), "sh");
    QCOMPARE(game.edit()->converter().guide().typed, std::string("sh"));
    QCOMPARE(game.edit()->converter().guide().rest, std::string("asin"));
    QTest::keyClicks(game.edit(), "a");
    QCOMPARE(game.edit()->converter().guide().rest, std::string("sin"));
}

void KanaTypingTest::onTheKanaLayoutAKeyTypesTheKanaOfItsPlace_data()
{
    QTest::addColumn<QString>("keys"); // the US layout's characters at the places; \b is Backspace
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("placeOnly"); // keys a US keyboard has not: by X's number only
    QTest::newRow("the number row") << "1234567890-=" << "ぬふあうえおやゆよわほへ" << false;
    QTest::newRow("the number row with Shift") << "!@#$%^&*()_+" << "ぬふぁぅぇぉゃゅょをほへ" << false;
    QTest::newRow("the top row") << "qwertyuiop" << "たていすかんなにらせ" << false;
    QTest::newRow("the top row with Shift") << "QWERTYUIOP" << "たてぃすかんなにらせ" << false;
    QTest::newRow("the home row") << "asdfghjkl;'\\" << "ちとしはきくまのりれけむ" << false;
    QTest::newRow("the bottom row") << "zxcvbnm,./" << "つさそひこみもねるめ" << false;
    QTest::newRow("the bottom row with Shift") << "ZXCVBNM<>?" << "っさそひこみも、。・" << false;
    QTest::newRow("the marks and brackets") << "[]{}|" << "゛゜゛「」" << false;
    QTest::newRow("ー and ろ left of 1") << "`~" << "ーろ" << false;
    QTest::newRow("the yen and ro keys") << "¥ろ" << "ーろ" << true;
    QTest::newRow("voiced and semi-voiced") << "t[f]f[4[" << "がぱばヴ" << false;
    QTest::newRow("Backspace over a joined mark") << "t[\b" << "か" << false;
    QTest::newRow("then over its kana") << "t[\b\b" << "" << false;
    QTest::newRow("a kana after a joined one") << "t[y\b\b[" << "が" << false;
}

// The same keys by X's number for their place and, with none, by the US
// layout's character; a word in hiragana on offer.
void KanaTypingTest::onTheKanaLayoutAKeyTypesTheKanaOfItsPlace()
{
    QFETCH(QString, keys);
    QFETCH(QString, box);
    QFETCH(bool, placeOnly);
    Options options;
    options.input = Input::kana;
    for (const bool byNumber : {true, false}) {
        if (!byNumber && placeOnly)
            continue;
        KanaGame game(kana("ねこ"), 1, false, options);
        QVERIFY(game.edit()->converting());
        for (const QChar c : keys) {
            if (c == u'\b')
                QTest::keyClick(game.edit(), Qt::Key_Backspace);
            else if (byNumber)
                pressAt(game.edit(), c);
            else
                QTest::keyClick(game.edit(), c.toLatin1());
        }
        QVERIFY2(game.edit()->text() == sjis(box.toUtf8().constData()),
                 qPrintable(QStringLiteral("%1: %2").arg(byNumber ? "by number" : "by character",
                                                          QString::fromStdString(game.edit()->text()))));
    }
}

// The guide shows the keys as their kana, and follows a mark taken back; a
// katakana word typed on the layout is right.
void KanaTypingTest::onTheKanaLayoutAWordIsGuidedAndJudged()
{
    Options options;
    options.input = Input::kana;
    KanaGame game(kana("パン"), 1, false, options);
    QCOMPARE(game.edit()->converter().guide().rest, sjis("は゜ん"));
    game.tick();
    QVERIFY(countOf(game.frame(), QRect(0, 271, 500, 45), yellow) > 20);
    for (const QChar c : QStringLiteral("f[")) // は゛: バ, not パ
        pressAt(game.edit(), c);
    QVERIFY(!game.edit()->converter().onTrack());
    QTest::keyClick(game.edit(), Qt::Key_Backspace);
    QCOMPARE(game.edit()->text(), sjis("ハ"));
    QCOMPARE(game.edit()->converter().guide().typed, sjis("は"));
    QCOMPARE(game.edit()->converter().guide().rest, sjis("゜ん"));
    for (const QChar c : QStringLiteral("]y"))
        pressAt(game.edit(), c);
    QCOMPARE(game.edit()->text(), sjis("パン"));
    QTest::keyClick(game.edit(), Qt::Key_Return);
    QCOMPARE(phase, 100);
}

// --input ime: a word in kana is typed through the player's input method,
// as any other word: nothing converted, no guide.
void KanaTypingTest::withTheInputMethodOptionNoWordIsConverted()
{
    Options options;
    options.input = Input::ime;
    KanaGame game(kana("ねこ"), 1, false, options);
    QVERIFY(!game.edit()->converting());
    QVERIFY(takesInputMethod(game.edit()));
    QTest::keyClicks(game.edit(), "neko");
    QCOMPARE(game.edit()->text(), std::string("neko"));
    game.tick();
    QCOMPARE(countOf(game.frame(), QRect(0, 271, 500, 45), navy), 0);
}

// Keys typed in silver and keys to type in yellow on navy, 4.5 to 1 or more;
// the reading aqua on blue. Each key moves from one colour to the other.
void KanaTypingTest::theGuideShowsTheKeysTypedAndThoseToTypeReadably()
{
    KanaGame game(withReading("東京", "とうきょう"), 6);
    const QRect band(0, 271, 500, 45);
    game.tick();
    QImage field = game.frame();
    const int toType = countOf(field, band, yellow);
    QVERIFY(toType > 20);
    QCOMPARE(countOf(field, band, silver), 0);

    QTest::keyClicks(game.edit(), "tou");
    game.tick();
    field = game.frame();
    const int typed = countOf(field, band, silver);
    QVERIFY(typed > 10);
    QVERIFY(countOf(field, band, yellow) < toType);
    QTest::keyClicks(game.edit(), "k");
    game.tick();
    QVERIFY(countOf(game.frame(), band, silver) > typed);

    // Only the box's navy and the two colours blended into it: nothing of the
    // picture shows through.
    QRect guide;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = 0; x < 500; ++x)
            if (field.pixel(x, y) == navy)
                guide |= QRect(x, y, 1, 1);
    QVERIFY(guide.width() > 40 && guide.height() > 12);
    for (int y = guide.top(); y <= guide.bottom(); ++y)
        for (int x = guide.left(); x <= guide.right(); ++x)
            QVERIFY2(qRed(field.pixel(x, y)) == qGreen(field.pixel(x, y)),
                     qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
    // The colours read off the frame: the box's and its texts' commonest.
    const QList<QRgb> guideColours = commonest(field, guide, 3);
    QCOMPARE(guideColours.size(), 3);
    for (const QRgb text : {guideColours[1], guideColours[2]})
        QVERIFY2(contrast(text, guideColours[0]) >= 4.5, qPrintable(QString::number(text, 16)));

    // The reading: its box is the blue above the word.
    QRect reading;
    for (int y = 200; y < 230; ++y)
        for (int x = 0; x < 500; ++x)
            if (field.pixel(x, y) == blue)
                reading |= QRect(x, y, 1, 1);
    const QList<QRgb> readingColours = commonest(field, reading, 2);
    QCOMPARE(readingColours.size(), 2);
    QVERIFY(contrast(readingColours[1], readingColours[0]) >= 4.5);
}

void KanaTypingTest::theInputMethodIsOffExactlyWhileAKanaWordIsOnOffer_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("converted");
    QTest::newRow("a word in kana") << "ねこ" << true;
    QTest::newRow("a word in letters") << "cat" << false;
    QTest::newRow("a word in kanji with no reading") << "猫" << false;
}

// On offer: from the tick that shows the word to the tick of its banner.
void KanaTypingTest::theInputMethodIsOffExactlyWhileAKanaWordIsOnOffer()
{
    QFETCH(QString, word);
    QFETCH(bool, converted);
    GameFolder folder;
    BoxRecorder boxes;
    Options options;
    options.words = "one word";
    options.chosenWords.assign(KanaGame::maxEntries, kana(word.toUtf8().constData()));
    auto form = createForm(folder, options);
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Edit *edit = form->inkey_l;
    // On or off both ways: as the query answers and as Qt's attribute says.
    const auto inputMethodOn = [edit] {
        const bool attribute = edit->testAttribute(Qt::WA_InputMethodEnabled);
        if (takesInputMethod(edit) != attribute)
            qWarning("the input method query says %d, the attribute %d", !attribute, attribute);
        return takesInputMethod(edit) && attribute;
    };
    const auto inputMethodOff = [edit] {
        return !takesInputMethod(edit) && !edit->testAttribute(Qt::WA_InputMethodEnabled);
    };
    QVERIFY(inputMethodOn());
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(inputMethodOn());
    randomGen.seed = 20240611u;
    form->Timer1Timer(form->Timer1);
    QCOMPARE(edit->converting(), converted);
    QCOMPARE(inputMethodOn(), !converted);
    QCOMPARE(inputMethodOff(), converted);
    // As the platform asks it, through the focus object.
    QCOMPARE(QApplication::focusObject(), edit);
    QCOMPARE(QInputMethod::queryFocusObject(Qt::ImEnabled, QVariant()).toBool(), !converted);

    // setReadOnly() turns Qt::WA_InputMethodEnabled on again.
    edit->setReadOnly(true);
    edit->setReadOnly(false);
    QCOMPARE(inputMethodOn(), !converted);
    QCOMPARE(inputMethodOff(), converted);

    // Judged, the word is on offer until the tick of its banner.
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(phase, 70);
    QCOMPARE(inputMethodOn(), !converted);
    form->Timer1Timer(form->Timer1);
    QVERIFY(inputMethodOn());
    QVERIFY(!edit->converting());
    for (int i = 0; i < 20 && phase != 1; ++i)
        form->Timer1Timer(form->Timer1);
    QCOMPARE(phase, 1);
    form->Timer1Timer(form->Timer1);
    QCOMPARE(inputMethodOn(), !converted);
    phase = 300;
    form->Timer1Timer(form->Timer1);
    QVERIFY(inputMethodOn());
}

// Switching an input method off while it composes commits what it composed
// into the box: nothing of it may land there.
void KanaTypingTest::switchingTheInputMethodOffLetsNothingItComposedIntoTheBox()
{
    GameFolder folder;
    BoxRecorder boxes;
    Options options;
    options.words = "one word";
    options.chosenWords.assign(KanaGame::maxEntries, kana("ねこ"));
    auto form = createForm(folder, options);
    form->show();
    Edit *edit = form->inkey_l;
    QTest::keyClick(edit, Qt::Key_Return);
    const int emptyCursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();

    randomGen.seed = 20240611u;
    // The player is composing as the word comes.
    QInputMethodEvent composing(QStringLiteral("にほ"), {});
    QApplication::sendEvent(edit, &composing);
    QVERIFY(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x() > emptyCursor);
    form->Timer1Timer(form->Timer1);
    QVERIFY(edit->converting());
    // The composition is gone from the box's cursor too.
    QCOMPARE(edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().x(), emptyCursor);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("にほ"));
    QApplication::sendEvent(edit, &commit);
    QCOMPARE(edit->text(), std::string());

    QTest::keyClicks(edit, "neko");
    QCOMPARE(edit->text(), sjis("ねこ"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(phase, 100);
}

// Arrows, Home, End, Delete, undo, paste, the mouse, the context menu and
// drops change nothing while converting; the keys go on at the end.
void KanaTypingTest::whileConvertingTheBoxIsTypedAtItsEndOnly()
{
    KanaGame game(kana("ねこねこ"), 4);
    Edit *edit = game.edit();
    QTest::keyClicks(edit, "neko");
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Delete, Qt::Key_Right, Qt::Key_End})
        QTest::keyClick(edit, key);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QApplication::clipboard()->setText(QStringLiteral("いぬ"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, 10));
    // Pastes the selection where the platform has one, as X11 does.
    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(5, 10));
    QCOMPARE(edit->selectedText(), QString());
    QCOMPARE(edit->cursorPosition(), 2);

    bool menuShown = false;
    QTimer::singleShot(200, [&menuShown] {
        if (QWidget *menu = QApplication::activePopupWidget()) {
            menuShown = true;
            menu->close();
        }
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 10), edit->mapToGlobal(QPoint(5, 10)));
    QApplication::sendEvent(edit, &menu);
    QTest::qWait(300);
    QVERIFY(!menuShown);

    QMimeData dropped;
    dropped.setText(QStringLiteral("いぬ"));
    QDragEnterEvent enter(QPoint(5, 10), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &enter);
    QVERIFY(!enter.isAccepted());
    QDropEvent drop(QPointF(5, 10), Qt::CopyAction, &dropped, Qt::LeftButton, {});
    QApplication::sendEvent(edit, &drop);

    QCOMPARE(edit->text(), sjis("ねこ"));
    QTest::keyClicks(edit, "neko");
    QCOMPARE(edit->text(), sjis("ねこねこ"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(phase, 100);
}

// The banners empty the box; a new word drops the keys pending too.
void KanaTypingTest::theKeysPendingAreDroppedWhenTheBoxIsEmptied()
{
    KanaGame game(kana("おの"), 1);
    QTest::keyClicks(game.edit(), "k");
    game.edit()->setText("");
    QTest::keyClicks(game.edit(), "ono");
    QCOMPARE(game.edit()->text(), sjis("おの"));

    QTest::keyClicks(game.edit(), "k");
    QCOMPARE(game.edit()->text(), sjis("おのk"));
    phase = 1;
    game.tick();
    QVERIFY(game.edit()->converting());
    QTest::keyClicks(game.edit(), "a");
    QCOMPARE(game.edit()->text(), sjis("おのkあ"));
}

QTEST_MAIN(KanaTypingTest)
#include "test_kana_typing.moc"
