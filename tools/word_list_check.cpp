#include "word_list_check.h"

#include "app/text.h"
#include "game/files.h"
#include "game/game_state.h"
#include "game/options.h"
#include "game/random.h"
#include "game/records.h"
#include "game/romaji.h"
#include "game/text_reader.h"
#include "game/word_picker.h"

#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// No level of the game comes near this; it only bounds the search.
constexpr int longestProbe = 64;

// Enough calls that a word the long draw can return turns up many times
// over: about one call in two hundred returns it.
constexpr int replacementProbeCalls = 5000;

bool ordinaryDrawReaches(int lv, int length)
{
    std::string list[wordCount];
    std::fill(std::begin(list), std::end(list), std::string(static_cast<size_t>(length), 'w'));
    Random gen;
    // The picker gives up, with an empty result, only when nothing fits.
    return !pickWord(gen, list, lv, 0).empty();
}

bool replacementDrawReaches(int lv, int length)
{
    // Half the list fits the ordinary draw, half is the length asked about,
    // which the ordinary draw never returns.
    const std::string probe(static_cast<size_t>(length), 'x');
    std::string list[wordCount];
    std::fill(list, list + maxWords / 2, std::string("w"));
    std::fill(list + maxWords / 2, list + maxWords, probe);
    Random gen;
    gen.seed = 1;
    for (int call = 0; call < replacementProbeCalls; ++call)
        if (pickWord(gen, list, lv, 10) == probe)
            return true;
    return false;
}

std::array<LevelLimits, levelCount> probeLimits()
{
    std::array<LevelLimits, levelCount> limits;
    for (int lv = 1; lv <= levelCount; ++lv) {
        LevelLimits &limit = limits[static_cast<size_t>(lv - 1)];
        while (limit.ordinary < longestProbe && ordinaryDrawReaches(lv, limit.ordinary + 1))
            ++limit.ordinary;
        limit.replacement = limit.ordinary;
        while (limit.replacement < longestProbe && replacementDrawReaches(lv, limit.replacement + 1))
            ++limit.replacement;
    }
    return limits;
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString quoted(char32_t c)
{
    return QStringLiteral("'%1' (%2)").arg(QString::fromUcs4(&c, 1), codePoint(c));
}

// Words are echoed at a length a message can hold.
constexpr qsizetype longestEchoed = 40;

QString quoted(const QString &word)
{
    const QList<uint> characters = word.toUcs4();
    if (characters.size() <= longestEchoed)
        return QLatin1Char('\'') + word + QLatin1Char('\'');
    return QLatin1Char('\'') + QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()), longestEchoed)
        + QStringLiteral("\u2026' (%1 characters)").arg(characters.size());
}

// Characters that look like ones CP932 holds, and the one to use instead.
char32_t lookAlike(char32_t c)
{
    switch (c) {
    case U'\u301C': return U'\uFF5E'; // wave dash: full-width tilde
    case U'\u2014': return U'\u2015'; // em dash: horizontal bar
    case U'\u2016': return U'\u2225'; // double vertical line: parallel to
    case U'\u2212': return U'\uFF0D'; // minus sign: full-width hyphen-minus
    case U'\u00A2': return U'\uFFE0';
    case U'\u00A3': return U'\uFFE1';
    case U'\u00AC': return U'\uFFE2';
    default: return 0;
    }
}

// Why a control character cannot stand in a word, or an empty text.
QString controlProblem(char32_t c)
{
    if (c == 13)
        return QStringLiteral("a CR (U+000D) inside the word: the game would cut the word there "
                              "and read the rest as the next word");
    if (c == 26)
        return QStringLiteral("a byte 26 (U+001A, Ctrl-Z) inside the word: the game stops reading "
                              "the list there");
    if (c == 9)
        return QStringLiteral("a tab (U+0009) inside the word: the tab key moves the focus, "
                              "so the player cannot type it");
    if (c < 32 || (c >= 127 && c < 160))
        return QStringLiteral("a control character (%1) inside the word: the game cannot show it "
                              "and the player cannot type it").arg(codePoint(c));
    return {};
}

// Why the game's codec cannot carry a character, or an empty text. A
// character must come back from code page 932 as itself: Qt puts a
// substitute in place of what it cannot encode, and a character that comes
// back as another would show and compare as that other one.
QString codePageProblem(char32_t c)
{
    if ((c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000)
        return QStringLiteral("%1 is a private-use character: no font shows it and no keyboard "
                              "types it").arg(quoted(c));
    const QString one = QString::fromUcs4(&c, 1);
    const std::string bytes = toCp932(one);
    const QString back = toUnicode(bytes);
    if (!bytes.empty() && back == one && !back.contains(QChar::ReplacementCharacter))
        return {};
    QString text = QStringLiteral("%1 has no code in CP932, the game's code page").arg(quoted(c));
    if (const char32_t instead = lookAlike(c))
        text += QStringLiteral("; use %1").arg(quoted(instead));
    return text;
}

bool isBlank(const QString &word, qsizetype at)
{
    return word.at(at).isSpace();
}

// Only printable ASCII can be typed on every keyboard without an input
// method, and kana, which the game converts from romaji. Returns the first
// character that cannot, or 0.
char32_t needsInputMethod(const QString &word)
{
    if (romaji::isKana(toCp932(word)))
        return 0;
    for (const char32_t c : word.toUcs4())
        if (c < 0x20 || c > 0x7E)
            return c;
    return 0;
}

// Why a reading cannot be typed in romaji, or an empty text.
QString readingProblem(const QString &reading)
{
    if (reading.isEmpty())
        return QStringLiteral("no reading after the tab: a line is a word, or a word, a tab and its "
                              "reading in kana");
    for (const char32_t c : reading.toUcs4()) {
        if (c == 9)
            return QStringLiteral("a second tab: a line is a word, or a word, a tab and its reading in kana");
        const QString one = QString::fromUcs4(&c, 1);
        if (!romaji::isKana(toCp932(one)) || toUnicode(toCp932(one)) != one)
            return QStringLiteral("the reading %1 is not kana: %2 cannot be typed in romaji; a reading "
                                  "holds only hiragana, katakana and \u30FC")
                .arg(quoted(reading), quoted(c));
    }
    return {};
}

} // namespace

const std::array<LevelLimits, levelCount> &levelLimits()
{
    static const std::array<LevelLimits, levelCount> limits = probeLimits();
    return limits;
}

namespace {

// The longest words a level draws: ordinarily, and as the rare long word.
struct Longest {
    int ordinary = 0;
    int replacement = 0;
};

Longest longestWords()
{
    Longest longest;
    for (const LevelLimits &limit : levelLimits()) {
        longest.ordinary = std::max(longest.ordinary, limit.ordinary);
        longest.replacement = std::max(longest.replacement, limit.replacement);
    }
    return longest;
}

// The lines of a source, after a byte-order mark, without their line ends.
QList<QByteArray> linesOf(const QByteArray &utf8)
{
    QByteArray text = utf8;
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    // The last line end closes the last line; it opens no line of its own.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray &line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

struct LineWord {
    QString word;    // as written
    QString reading; // empty without one
    bool hasReading = false;
};

// The word of one line and its reading; false, with the error that refuses
// the line, when it cannot be played.
bool readLine(int line, const QByteArray &raw, LineWord &read, WordListCheck &check)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString word = decoder.decode(raw);
    if (decoder.hasError()) {
        check.errors.append({line, QStringLiteral("the line is not valid UTF-8")});
        return false;
    }
    const qsizetype tab = word.indexOf(QLatin1Char('\t'));
    read.hasReading = tab >= 0;
    if (read.hasReading) {
        read.reading = word.mid(tab + 1);
        word.truncate(tab);
        if (word.trimmed().isEmpty()) {
            check.errors.append({line, QStringLiteral("no word before the tab: a line is a word, or a word, "
                                                      "a tab and its reading in kana")});
            return false;
        }
        if (const QString problem = readingProblem(read.reading); !problem.isEmpty()) {
            check.errors.append({line, problem});
            return false;
        }
    }
    for (const char32_t c : word.toUcs4()) {
        QString problem = controlProblem(c);
        if (problem.isEmpty())
            problem = codePageProblem(c);
        if (!problem.isEmpty()) {
            check.errors.append({line, problem});
            return false;
        }
    }
    if (word.trimmed().isEmpty()) {
        check.errors.append({line, QStringLiteral("a blank line: every line must hold a word")});
        return false;
    }
    read.word = word;
    return true;
}

// What a word the game can play may still hold for the player: it is drawn
// only as the rare long word, it begins or ends with a blank, it needs an
// input method.
void warnAbout(int line, const QString &word, int length, const Longest &longest, WordListCheck &check)
{
    const auto &limits = levelLimits();
    if (length > longest.ordinary) {
        int first = levelCount;
        while (first > 1 && limits[static_cast<size_t>(first - 2)].replacement >= length)
            --first;
        const QString levels = first == levelCount ? QStringLiteral("level %1").arg(levelCount)
                                                   : QStringLiteral("levels %1 to %2").arg(first).arg(levelCount);
        check.warnings.append({line, QStringLiteral("%1 is %2 bytes; it is drawn only as the rare "
                                                    "long word at %3 (about one word in a hundred, "
                                                    "once the count has reached ten)")
                                         .arg(quoted(word), QString::number(length), levels)});
    }
    if (isBlank(word, 0) || isBlank(word, word.size() - 1)) {
        const QString where = isBlank(word, 0) && isBlank(word, word.size() - 1)
            ? QStringLiteral("begins and ends")
            : isBlank(word, 0) ? QStringLiteral("begins") : QStringLiteral("ends");
        check.warnings.append({line, QStringLiteral("%1 %2 with a blank; the blank is part of the "
                                                    "word, the player must type it, and it does not "
                                                    "show on screen")
                                         .arg(quoted(word), where)});
    }
    if (const char32_t c = needsInputMethod(word))
        check.warnings.append({line, QStringLiteral("%1 needs an input method to type; %2 is "
                                                    "outside printable ASCII")
                                         .arg(quoted(word), quoted(c))});
}

// How many words each level draws; a level with none is warned about.
void countByLevel(WordListCheck &check)
{
    const auto &limits = levelLimits();
    for (int lv = 1; lv <= levelCount; ++lv) {
        const size_t at = static_cast<size_t>(lv - 1);
        for (const std::string &word : check.encoded) {
            const int length = static_cast<int>(word.size());
            check.ordinary[at] += length <= limits[at].ordinary ? 1 : 0;
            check.replacement[at] += length <= limits[at].replacement ? 1 : 0;
        }
        if (check.ordinary[at] == 0 && check.errors.isEmpty())
            check.warnings.append({0, QStringLiteral("level %1 has no word of up to %2 bytes; the game "
                                                     "would offer it an empty word")
                                          .arg(lv).arg(limits[at].ordinary)});
    }
}

} // namespace

WordListCheck checkWordList(const QByteArray &utf8)
{
    WordListCheck check;
    const Longest longest = longestWords();
    const QList<QByteArray> lines = linesOf(utf8);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int line = static_cast<int>(i) + 1;
        LineWord read;
        if (!readLine(line, lines[i], read, check))
            continue;
        // The reading is what the player types and the picker measures.
        const QString &typed = read.hasReading ? read.reading : read.word;
        const std::string bytes = toCp932(typed);
        const int length = static_cast<int>(bytes.size());
        if (length > longest.replacement) {
            check.errors.append({line, QStringLiteral("%1 is %2 bytes in CP932; no level draws a word "
                                                      "over %3 bytes")
                                           .arg(quoted(typed), QString::number(length),
                                                QString::number(longest.replacement))});
            continue;
        }
        warnAbout(line, typed, length, longest, check);
        check.encoded.push_back(bytes);
        check.written.push_back(read.hasReading ? toCp932(read.word) : std::string());
        check.readings += read.hasReading ? 1 : 0;
        check.bytes += bytes;
        check.bytes += "\r\n";
    }

    check.words = static_cast<int>(lines.size());
    if (lines.isEmpty())
        check.errors.append({0, QStringLiteral("the list holds no words")});
    if (lines.size() > maxWords)
        check.errors.append({maxWords + 1, QStringLiteral("%1 words; the game draws from the first %2 "
                                                          "lines only, so a list holds at most %2 words")
                                               .arg(lines.size()).arg(maxWords)});
    std::stable_sort(check.errors.begin(), check.errors.end(),
                     [](const Finding &a, const Finding &b) { return a.line < b.line; });
    countByLevel(check);
    if (!check.errors.isEmpty()) {
        check.encoded.clear();
        check.written.clear();
        check.bytes.clear();
    }
    return check;
}

// File names and words are echoed with their control characters escaped,
// so that none can drive the terminal.
std::string findingLine(const std::string &source, const char *kind, const Finding &finding)
{
    const std::string shown = printableArgument(source);
    const std::string where = finding.line > 0 ? shown + ":" + std::to_string(finding.line) : shown;
    return where + ": " + kind + ": " + printableArgument(finding.text.toStdString()) + "\n";
}

std::string wordSourcePath(const std::string &nameOrFile, const std::string &assets)
{
    if (nameOrFile == "default" || nameOrFile == "japanese")
        return joinPath(assets, "\\words\\" + nameOrFile + ".txt");
    return nameOrFile;
}

bool readChosenWords(const std::string &nameOrFile, const std::string &assets, std::vector<ListedWord> &list,
                     std::string &messages)
{
    const std::string path = wordSourcePath(nameOrFile, assets);
    QByteArray utf8;
    if (const std::string problem = readWordSource(path.c_str(), utf8); !problem.empty()) {
        messages += printableArgument(path) + ": error: " + problem + "\n";
        return false;
    }
    const WordListCheck check = checkWordList(utf8);
    for (const Finding &finding : check.errors)
        messages += findingLine(path, "error", finding);
    for (const Finding &finding : check.warnings)
        messages += findingLine(path, "warning", finding);
    if (!check.errors.isEmpty()) {
        messages += printableArgument(path) + ": refused, the game does not start\n";
        return false;
    }
    list.clear();
    for (size_t i = 0; i < check.encoded.size(); ++i)
        list.push_back({check.encoded[i], check.written[i]});
    return true;
}

int readWholeFile(const char *path, QByteArray &bytes)
{
    const PlainFile file = readPlainFile(path);
    if (file.state != PlainFile::read)
        return file.error != 0 ? file.error : EINVAL;
    bytes = QByteArray(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    return 0;
}

std::string readWordSource(const char *path, QByteArray &utf8)
{
    // Only a plain file is read, and only up to the limit: a device may never end.
    const PlainFile file = readPlainFile(path, maxSourceBytes);
    if (file.state == PlainFile::tooLarge)
        return "too large: a word source holds at most " + std::to_string(maxSourceBytes) + " bytes";
    if (file.state != PlainFile::read)
        return std::string("cannot read it: ")
            + (file.error != 0 ? std::strerror(file.error) : "it is not a plain file");
    utf8 = QByteArray(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    return {};
}

std::vector<std::string> readWordFile(const std::string &bytes)
{
    // As the game loads it: line n into entry n - 1.
    TextReader in(bytes);
    std::vector<std::string> entries(wordCount);
    for (std::string &entry : entries) {
        entry = in.readLine();
        in.skipLine();
    }
    return entries;
}
