// uchikomi-words WORDS.txt NAME.dat: writes a UTF-8 list of words as the
// game's word list, or refuses it and writes nothing.
// uchikomi-words --spell LIST: prints each word with the keys of its guide.
// uchikomi-words --read TEXT [OUT]: writes the words of a Japanese text, with
// their readings from MeCab's dictionary, as a word source.
// Exit status: 0 written (warnings allowed), 1 refused or not written, 2 usage,
// 3 no MeCab dictionary.

#include "dictionary.h"
#include "text_reading.h"
#include "word_list_check.h"

#include "game/options.h"
#include "app/text.h"
#include "game/command_line.h"
#include "game/files.h"
#include "game/records.h"
#include "game/romaji.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The numbers are the exit statuses listed at the top. Status 2 is missing here because it comes
// from badCommandLineStatus, which the other paths return for a wrong command line.
constexpr int written = 0;
constexpr int refused = 1;
// Kept apart from refused so that a caller can tell a dictionary that would not open from a text
// that was turned down.
constexpr int noDictionary = 3;

// The limits and option values in this text are written out by hand. A change to maxTextBytes, or
// to the choices main accepts, has to be made here as well.
const char *const usage =
    "usage: uchikomi-words WORDS.txt NAME.dat\n"
    "       uchikomi-words --spell WORDS.txt [--spelling hepburn|kunrei]\n"
    "                      [--input romaji|kana]\n"
    "       uchikomi-words --read TEXT.txt [WORDS.txt]\n"
    "       uchikomi-words --help | --version\n"
    "Reads WORDS.txt, UTF-8 text with one word a line, and writes NAME.dat, the\n"
    "game's word list (code page 932, CR LF line ends). A line may give a word,\n"
    "a tab and its reading in kana: the player types the reading. NAME.dat holds\n"
    "one form a word, so such a word is written as its reading; uchikomi --words\n"
    "WORDS.txt plays the list with the words as written. A list with any error\n"
    "is refused and nothing is written. A word that needs an input method to\n"
    "type (not in kana and without a reading) is written with a warning.\n"
    "WORDS.txt must be a plain file of at most 64 KiB; NAME.dat, when it is\n"
    "there, a plain file other than WORDS.txt (a link to one is written through).\n"
    "  --spell      print each word, a tab and the keys the game's guide shows for\n"
    "               it: romaji for a word in kana or with a reading\n"
    "  --read       split TEXT.txt, UTF-8 Japanese text of at most 1 MiB, with\n"
    "               MeCab and write each noun, verb and adjective once, in its\n"
    "               dictionary form, as a word source: the word, a tab and its\n"
    "               reading in hiragana, or a word in kana alone; to WORDS.txt\n"
    "               when named, else to the standard output. A word with no\n"
    "               reading, outside CP932 or too long for level 10 is named\n"
    "               with its line on the standard error and left out. Needs\n"
    "               the dictionary mecab-ipadic-utf8 as MeCab's (mecabrc);\n"
    "               without it the status is 3\n"
    "  --spelling hepburn|kunrei\n"
    "               with --spell, the romaji the guide shows before a key is\n"
    "               typed: hepburn (shi, tsu, chi, fu, ji, sha; the default) or\n"
    "               kunrei (si, tu, ti, hu, zi, sya), as uchikomi --spelling\n"
    "  --input romaji|kana\n"
    "               with --spell, the keys for romaji (the default) or for the\n"
    "               JIS kana layout, each written as its kana (ga as ka and\n"
    "               the voiced sound mark), as uchikomi --input kana has the\n"
    "               guide show them\n"
    "  --help, -h   show this text\n"
    "  --version    show the version\n";

// File names are echoed with their control characters escaped, so that none
// can drive the terminal.
std::string shown(const char *text)
{
    return printableArgument(text);
}

void print(FILE *to, const char *source, const char *kind, const Finding &finding)
{
    std::fputs(findingLine(source, kind, finding).c_str(), to);
}

// Returns the status for main to pass on, so a caller can report and leave in one statement.
// Everything goes to the standard error, which keeps the standard output free of anything but
// results.
int badCommandLine(const std::string &problem)
{
    std::fputs(refusalText("uchikomi-words", problem, usage).c_str(), stderr);
    return badCommandLineStatus;
}

// Reads and checks LIST as for writing it, then prints each word as written,
// a tab and its guide's keys.
int spell(const char *source, romaji::Style style)
{
    QByteArray utf8;
    if (const std::string problem = readWordSource(source, utf8); !problem.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", shown(source).c_str(), problem.c_str());
        return refused;
    }
    const WordListCheck check = checkWordList(utf8);
    // The full check runs although nothing is written, so --spell refuses the same lists as the
    // writing mode. Only the errors are shown; the warnings are dropped without a message.
    for (const Finding &finding : check.errors)
        print(stderr, source, "error", finding);
    // Past this point encoded and written have one entry for each line, in step. With any error
    // checkWordList empties both, and the loop below would print nothing.
    if (!check.errors.isEmpty())
        return refused;
    for (size_t i = 0; i < check.encoded.size(); ++i) {
        // An entry of check.written is empty when its line gave no reading, and then the encoded
        // form is the word itself. For a line "cat TAB ねこ", cat is printed beside the keys for ねこ.
        // Inside this loop the name hides the status constant; the return after the loop means the
        // constant again.
        const std::string &written = check.written[i].empty() ? check.encoded[i] : check.written[i];
        // Both forms are held in code page 932, so they pass through toUnicode and are printed as
        // UTF-8. The keys come from the encoded form, because that is what the player types.
        std::printf("%s\t%s\n", toUnicode(written).toStdString().c_str(),
                    toUnicode(romaji::spell(check.encoded[i], style)).toStdString().c_str());
    }
    return written;
}

// name.dat holds one form a word: a word with a reading goes in as its reading.
void sayReadingsDropped(const char *source, const WordListCheck &check)
{
    // Besides skipping the note, this guards the search below, which has no bound of its own: it
    // ends only because at least one entry of check.written is filled. Call this only for a list
    // without errors, as errors empty check.written but leave the count of readings.
    if (check.readings == 0)
        return;
    // Finds the first word with a reading, to serve as the example in the note. With written
    // holding "", "" and "猫", the search stops at index 2 and the note shows 猫 as encoded[2].
    size_t first = 0;
    while (check.written[first].empty())
        ++first;
    const std::string which = check.readings == 1 ? std::string("the word with a reading is")
                                                  : "the " + std::to_string(check.readings) + " words with a reading are";
    std::fprintf(stderr,
                 "%s: note: the word list holds one form a word, so %s written as read (%s as %s); "
                 "uchikomi --words %s shows them as written\n",
                 shown(source).c_str(), which.c_str(), toUnicode(check.written[first]).toStdString().c_str(),
                 toUnicode(check.encoded[first]).toStdString().c_str(), shown(source).c_str());
}

// The game must read back exactly the words that were checked.
bool readsBackAsChecked(const std::string &onDisk, const WordListCheck &check)
{
    // Equal bytes show that the write was complete; the parse below shows that the game's way of
    // reading lines gives the same words from them. Neither check covers the other.
    if (onDisk != check.bytes)
        return false;
    const std::vector<std::string> entries = readWordFile(onDisk);
    for (size_t i = 0; i < entries.size(); ++i) {
        // readWordFile returns wordCount entries however short the list is. With three words,
        // entries 0 to 2 must match them and each later entry must be empty, so a stray extra word
        // counts as a failure too.
        const std::string expected = i < check.encoded.size() ? check.encoded[i] : std::string();
        if (entries[i] != expected)
            return false;
    }
    return true;
}

// Writes beside the target and renames over it, reading the words back
// before the rename. Returns an empty text or what went wrong.
std::string replaceWhole(const std::string &path, const WordListCheck &check)
{
    // The callback is given the temporary file's name, so the target is still untouched while the
    // words are compared. A text returned from it is the reason for not going on; an empty one
    // lets the rename happen.
    return replaceFile(path, check.bytes, [&check](const std::string &temporary) {
        QByteArray onDisk;
        const int err = readWholeFile(temporary.c_str(), onDisk);
        if (err != 0)
            return std::string(std::strerror(err));
        if (!readsBackAsChecked(onDisk.toStdString(), check))
            return std::string("the file did not read back as the words written");
        return std::string();
    });
}

// Why the tool will not write the target, or an empty text: only a plain
// file (or a link to one) is replaced, and never the source it reads.
std::string refusedTarget(const char *source, const char *target)
{
    struct stat to;
    // A target that does not exist yet is the usual case and is allowed. Any other failure of stat
    // passes here too and is left for the write to report.
    if (::stat(target, &to) != 0)
        return {};
    // The target is replaced by a rename, which would put a plain file where a device or pipe had
    // been. Because stat follows links, a link is judged by what it points to.
    if (!S_ISREG(to.st_mode))
        return "it is not a plain file; nothing written";
    struct stat from;
    // Device and inode numbers together identify a file, so the source is recognised under another
    // spelling of its path, through a symbolic link or as a hard link. Comparing the names would
    // miss these.
    if (::stat(source, &from) == 0 && from.st_dev == to.st_dev && from.st_ino == to.st_ino)
        return "it is the word source itself; nothing written";
    return {};
}

// The text for --read: a plain file, bounded, so that a device or a book is
// refused unread. Returns an empty text or why not.
std::string readTextFile(const char *source, QByteArray &utf8)
{
    const PlainFile file = readPlainFile(source, maxTextBytes);
    // Handled before the general failure so that the message can name the limit, which is not an
    // error of the system.
    if (file.state == PlainFile::tooLarge)
        return "too large: --read takes a text of at most " + std::to_string(maxTextBytes) + " bytes";
    // An error number of 0 means that no system call failed and the path simply is not a plain
    // file; strerror would have nothing useful to say about it.
    if (file.state != PlainFile::read)
        return std::string("cannot read it: ") + (file.error != 0 ? std::strerror(file.error) : "it is not a plain file");
    utf8 = QByteArray(file.bytes.data(), static_cast<qsizetype>(file.bytes.size()));
    return {};
}

// Writes the words of a Japanese text as a word source: to target when it is
// given, else to the standard output.
int readWords(const char *source, const char *target)
{
    QByteArray utf8;
    if (const std::string problem = readTextFile(source, utf8); !problem.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", shown(source).c_str(), problem.c_str());
        return refused;
    }
    // The target is judged before the dictionary is opened and the text split, so an unusable one
    // is reported without that work.
    if (target != nullptr) {
        if (const std::string problem = refusedTarget(source, target); !problem.empty()) {
            std::fprintf(stderr, "%s: error: %s\n", shown(target).c_str(), problem.c_str());
            return refused;
        }
    }
    const Dictionary dictionary;
    if (!dictionary.ok()) {
        std::fprintf(stderr, "uchikomi-words: error: %s\n", printableArgument(dictionary.error()).c_str());
        return noDictionary;
    }
    const TextReading reading = readText(dictionary, utf8);
    // The words left out go to the standard error even when the words themselves go to the
    // standard output, so redirected output holds only the word source.
    for (const Finding &finding : reading.skipped)
        print(stderr, source, "left out", finding);
    // An empty result counts as refused, so an existing target keeps its contents instead of being
    // replaced by an empty file.
    if (reading.words.empty()) {
        std::fprintf(stderr, "%s: no word to write; nothing written\n", shown(source).c_str());
        return refused;
    }
    const QByteArray bytes = wordSource(reading);
    if (target == nullptr) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        return std::fflush(stdout) == 0 ? written : refused;
    }
    // A comparison of bytes is enough here, unlike in replaceWhole: the result is a UTF-8 word
    // source, not the code page 932 list whose entries the game reads back.
    const std::string problem = replaceFile(target, bytes.toStdString(), [&bytes](const std::string &temporary) {
        QByteArray onDisk;
        const int err = readWholeFile(temporary.c_str(), onDisk);
        if (err != 0)
            return std::string(std::strerror(err));
        return onDisk == bytes ? std::string() : std::string("the file did not read back as the words written");
    });
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: error: cannot write it: %s\n", shown(target).c_str(), problem.c_str());
        return refused;
    }
    std::printf("%s: %zu words written, %lld left out\n", shown(target).c_str(), reading.words.size(),
                static_cast<long long>(reading.skipped.size()));
    return written;
}

// The two counts of a level overlap, since a word short enough for the ordinary draw also fits the
// limit for long words. With limits of 4 and 6 bytes, words of 3 and 5 bytes count as 1 ordinary
// and 2 long.
void printLevels(const WordListCheck &check)
{
    const auto &limits = levelLimits();
    std::printf("level  words  of bytes  long word  of bytes\n");
    for (size_t i = 0; i < limits.size(); ++i)
        std::printf("%5zu  %5d  %8d  %9d  %8d\n", i + 1, check.ordinary[i], limits[i].ordinary,
                    check.replacement[i], limits[i].replacement);
    std::printf("(words: what an ordinary draw picks from; long word: what replaces the four\n"
                " random letters, about one word in a hundred, once the count has reached ten)\n");
}

} // namespace

// The arguments are all parsed before any file is touched, and then one of three modes runs:
// --read, --spell or, with neither, writing the list. Options and file names may be mixed; only
// the order of the file names matters, source first and target second.
int main(int argc, char *argv[])
{
    // Past the file-size limit a write fails with EFBIG, reported like a full
    // disk, instead of the signal ending the tool with its temporary file
    // left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<const char *> files;
    bool spelling = false;
    bool reading = false;
    // A null pointer means that the option was not given, which a plain value with a default could
    // not express. The checks after the loop depend on the difference.
    const romaji::Style *style = nullptr;
    const Input *input = nullptr;
    for (Arguments args(argc, argv); args.more();) {
        const std::string_view arg = args.current();
        // Help and version answer at once, so later arguments are not looked at, while a bad
        // argument standing before them is still reported first.
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return written;
        }
        if (arg == "--version") {
            std::printf("uchikomi-words %s\n", UCHIKOMI_VERSION);
            return written;
        }
        if (arg == "--spell") {
            spelling = true;
            args.next();
            continue;
        }
        std::string value;
        bool missing = false;
        if (args.value("--spelling", value, missing)) {
            // A missing value and an unknown one both end as null and share one message; the
            // missing flag tells choiceProblem which of the two it was.
            style = missing ? nullptr : styleNamed(value);
            if (!style)
                return badCommandLine(choiceProblem("--spelling", "spelling", spellingNames, value, missing));
            continue;
        }
        if (args.value("--input", value, missing)) {
            input = missing ? nullptr : inputNamed(value);
            // Input::ime is a valid input elsewhere but is turned down here, since --spell prints
            // keys for romaji or the kana layout only.
            if (!input || *input == Input::ime)
                return badCommandLine(choiceProblem("--input", "input", "romaji or kana", value, missing));
            continue;
        }
        if (arg == "--read") {
            reading = true;
            args.next();
            continue;
        }
        // This has to come before the test of arg[0], because an empty view has no first character
        // to read.
        if (arg.empty())
            return badCommandLine("an empty argument names no file");
        // A lone "-" lands here as well, so it does not stand for the standard input. A file whose
        // name begins with a dash can be given as "./-name".
        if (arg[0] == '-')
            return badCommandLine("unknown option '" + printableArgument(arg) + "'");
        // The pointer is used later as a C string, so the view must reach to the end of its
        // argument, where the closing null byte stands.
        files.push_back(arg.data());
        args.next();
    }
    if (spelling && reading)
        return badCommandLine("--spell and --read do not go together");
    if (reading) {
        if (files.empty() || files.size() > 2) {
            std::fputs(usage, stderr);
            return badCommandLineStatus;
        }
        return readWords(files[0], files.size() == 2 ? files[1] : nullptr);
    }
    if ((style || input) && !spelling)
        return badCommandLine(std::string(style ? "--spelling" : "--input")
                              + " goes with --spell: it chooses the keys printed");
    if (spelling) {
        if (files.size() != 1) {
            std::fputs(usage, stderr);
            return badCommandLineStatus;
        }
        const romaji::Style romajiStyle = style ? *style : romaji::Style::hepburn;
        // The kana layout takes precedence over a romaji spelling: with --input kana, a --spelling
        // given beside it has no effect on the keys.
        return spell(files[0], input && *input == Input::kana ? romaji::Style::kana : romajiStyle);
    }
    if (files.size() != 2) {
        std::fputs(usage, stderr);
        return badCommandLineStatus;
    }
    const char *source = files[0];
    const char *target = files[1];

    QByteArray utf8;
    if (const std::string problem = readWordSource(source, utf8); !problem.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", shown(source).c_str(), problem.c_str());
        return refused;
    }
    if (const std::string problem = refusedTarget(source, target); !problem.empty()) {
        std::fprintf(stderr, "%s: error: %s\n", shown(target).c_str(), problem.c_str());
        return refused;
    }

    const WordListCheck check = checkWordList(utf8);
    for (const Finding &finding : check.errors)
        print(stderr, source, "error", finding);
    // Warnings are printed even when errors will refuse the list, so one run shows both.
    for (const Finding &finding : check.warnings)
        print(stderr, source, "warning", finding);
    // This must stay ahead of the write: a check with errors has its bytes cleared, and going on
    // would replace the target with an empty list.
    if (!check.errors.isEmpty()) {
        std::fprintf(stderr, "%s: refused, nothing written\n", shown(target).c_str());
        return refused;
    }

    const std::string problem = replaceWhole(target, check);
    if (!problem.empty()) {
        std::fprintf(stderr, "%s: error: cannot write it: %s\n", shown(target).c_str(), problem.c_str());
        return refused;
    }
    printLevels(check);
    // check.words counts the lines of the source. It equals the number of words written only
    // because a list with a refused line never gets this far.
    std::printf("%s: %d words written\n", shown(target).c_str(), check.words);
    sayReadingsDropped(source, check);
    return written;
}
