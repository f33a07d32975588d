/*
 * Turns a UTF-8 text into a word list for the game: the content words in dictionary form, each
 * with a hiragana reading where it needs one. readText() decodes the text line by line and hands
 * each valid line to one Reader, which parses it, keeps the first appearance of each form and
 * tests whether the list can hold it. Accepted words and the reasons for refusing others gather in
 * the same TextReading, with line numbers counted from 1. wordSource() then writes the accepted
 * words out as list lines.
 */
#include "text_reading.h"

#include "app/text.h"
#include "game/romaji.h"

#include <QStringDecoder>

#include <algorithm>
#include <set>

namespace {

const std::string noun = "\xE5\x90\x8D\xE8\xA9\x9E";      // 名詞
const std::string verb = "\xE5\x8B\x95\xE8\xA9\x9E";      // 動詞
const std::string adjective = "\xE5\xBD\xA2\xE5\xAE\xB9\xE8\xA9\x9E"; // 形容詞
const std::string independent = "\xE8\x87\xAA\xE7\xAB\x8B"; // 自立

// The kinds of noun that name something: not numbers, pronouns, suffixes
// or the nouns that only lean on another word (こと, ため).
const std::set<std::string> &namingNouns()
{
    static const std::set<std::string> kinds{
        "\xE4\xB8\x80\xE8\x88\xAC",                         // 一般
        "\xE5\x9B\xBA\xE6\x9C\x89\xE5\x90\x8D\xE8\xA9\x9E", // 固有名詞
        "\xE3\x82\xB5\xE5\xA4\x89\xE6\x8E\xA5\xE7\xB6\x9A", // サ変接続
        "\xE5\xBD\xA2\xE5\xAE\xB9\xE5\x8B\x95\xE8\xA9\x9E\xE8\xAA\x9E\xE5\xB9\xB9", // 形容動詞語幹
        "\xE5\x89\xAF\xE8\xA9\x9E\xE5\x8F\xAF\xE8\x83\xBD", // 副詞可能
        "\xE3\x83\x8A\xE3\x82\xA4\xE5\xBD\xA2\xE5\xAE\xB9\xE8\xA9\x9E\xE8\xAA\x9E\xE5\xB9\xB9", // ナイ形容詞語幹
    };
    return kinds;
}

// Nouns are chosen by kind; verbs and adjectives count only when independent, which leaves out
// auxiliary uses such as the いる of 食べている.
bool isContentWord(const Morpheme &word)
{
    const std::string part = feature(word, partOfSpeech);
    const std::string kind = feature(word, kindOfPart);
    if (part == noun)
        return namingNouns().count(kind) != 0;
    return (part == verb || part == adjective) && kind == independent;
}

// A verb or an adjective in its dictionary form; a noun as it stands.
std::string dictionaryForm(const Morpheme &word)
{
    // feature() turns a missing base or "*" into an empty text, so such a word falls back to its
    // surface.
    const std::string base = feature(word, baseForm);
    return base.empty() ? word.surface : base;
}

// The dictionary's reading of a word's dictionary form, in katakana, or empty.
std::string readingOf(const Dictionary &dictionary, const Morpheme &word, const std::string &form)
{
    // A guessed word gets no reading, so take() skips it unless its form is already kana.
    if (!word.known)
        return {};
    // A conjugated word's reading is that of its surface: read the base alone.
    return form == word.surface ? feature(word, reading) : dictionary.readingOf(form);
}

int longestDrawn()
{
    int longest = 0;
    // The limit is the largest over all levels: a word is too long only if no level could draw it.
    for (const LevelLimits &limit : levelLimits())
        longest = std::max(longest, limit.ordinary);
    return longest;
}

QString quoted(const QString &word)
{
    return QLatin1Char('\'') + word + QLatin1Char('\'');
}

// Why the word cannot go into a list the game plays, or an empty text. The
// word tool's own checks judge the line the word would be.
QString unfit(const ReadWord &read)
{
    // What counts is the text to be typed: the reading if there is one, otherwise the word itself.
    const QString &typed = read.reading.isEmpty() ? read.word : read.reading;
    // The limits are in code page 932 bytes, where a full-width kana takes two: たべる is 6 bytes,
    // and the message halves that to 3 kana.
    const int length = static_cast<int>(toCp932(typed).size());
    if (length > longestDrawn()) {
        const QString reads = read.reading.isEmpty() ? QStringLiteral(" is") : QStringLiteral(" reads %1,").arg(quoted(typed));
        return QStringLiteral("%1%2 %3 kana (%4 bytes); level %5 draws words of up to %6 bytes")
            .arg(quoted(read.word), reads)
            .arg(length / 2)
            .arg(length)
            .arg(levelCount)
            .arg(longestDrawn());
    }
    // This builds the same line as wordSource(): word, then a tab and the reading if there is one.
    // Keep the two in step, or the check judges a line other than the one written.
    QString line = read.word;
    if (!read.reading.isEmpty())
        line += QLatin1Char('\t') + read.reading;
    const WordListCheck check = checkWordList(line.toUtf8() + '\n');
    if (!check.errors.isEmpty())
        return quoted(read.word) + QStringLiteral(": ") + check.errors.first().text;
    return {};
}

// One Reader serves a whole text, so repeats are recognised across lines. It keeps a reference to
// the dictionary, which must outlive it.
class Reader {
public:
    explicit Reader(const Dictionary &dictionary) : dictionary_(dictionary) {}

    void readLine(int line, const std::string &utf8)
    {
        for (const Morpheme &word : dictionary_.parse(utf8))
            if (isContentWord(word))
                take(line, word);
    }

    void skip(int line, const QString &why) { result_.skipped.append({line, why}); }

    TextReading result() const { return result_; }

private:
    void take(int line, const Morpheme &word)
    {
        const std::string form = dictionaryForm(word);
        // The form is recorded before it is judged, so a refused word is reported once, at its
        // first line, and not again at each repeat.
        if (!seen_.insert(form).second)
            return;
        ReadWord read{QString::fromStdString(form), {}, line};
        // A form that converts to kana here is stored without a reading; any other must get one
        // from the dictionary or be skipped.
        if (romaji::kanaFromUtf8(form).empty()) {
            const std::string katakana = readingOf(dictionary_, word, form);
            if (katakana.empty())
                return skip(line, quoted(read.word) + QStringLiteral(" has no reading in the dictionary"));
            read.reading = QString::fromStdString(toHiragana(katakana));
        }
        if (const QString why = unfit(read); !why.isEmpty())
            return skip(line, why);
        // This comes last, so only words otherwise fit are refused for want of room. The list
        // stops growing then, and every later one is reported with the same number, maxWords + 1.
        if (result_.words.size() >= static_cast<size_t>(maxWords))
            return skip(line, quoted(read.word) + QStringLiteral(" would be word %1; a list holds at most %2")
                                  .arg(result_.words.size() + 1).arg(maxWords));
        result_.words.push_back(read);
    }

    const Dictionary &dictionary_;
    std::set<std::string> seen_;
    TextReading result_;
};

} // namespace

TextReading readText(const Dictionary &dictionary, const QByteArray &utf8)
{
    Reader reader(dictionary);
    QByteArray text = utf8;
    // The byte order mark can stand only at the start of the text, so it is removed once, before
    // the split.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        QByteArray raw = lines[i];
        // Splitting at '\n' leaves the '\r' of a CRLF ending on the line.
        if (raw.endsWith('\r'))
            raw.chop(1);
        // A new decoder for each line keeps an error in one from carrying over to the next.
        QStringDecoder decoder(QStringDecoder::Utf8);
        // decode() does its work only when converted to a QString, so the type must be spelled out
        // here: with auto, hasError() would be asked before anything was decoded.
        const QString decoded = decoder.decode(raw);
        if (decoder.hasError()) {
            reader.skip(line, QStringLiteral("the line is not valid UTF-8; none of its words read"));
            continue;
        }
        reader.readLine(line, decoded.toStdString());
    }
    return reader.result();
}

QByteArray wordSource(const TextReading &reading)
{
    QByteArray source;
    for (const ReadWord &read : reading.words) {
        source += read.word.toUtf8();
        // A word with a reading becomes "食べる", a tab and "たべる"; one without has no tab at all.
        if (!read.reading.isEmpty())
            source += '\t' + read.reading.toUtf8();
        source += '\n';
    }
    return source;
}
