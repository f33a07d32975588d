/*
 * Makes a practice list from the words missed and the weakest keys, and writes it as a word
 * source. A pool of words is gathered from the lists the chosen games were played with and from an
 * extra source. The list drawn from it is checked as a word list before the file is replaced, so a
 * failed check leaves an earlier file as it was. Problems and notes gather in one report, which
 * also carries the exit status.
 */
#include "progress/practice.h"

#include "app/text.h"
#include "game/files.h"
#include "game/records.h"
#include "game/weak_keys.h"
#include "word_list_check.h"

#include <QByteArray>
#include <set>
#include <sys/stat.h>

namespace {

// The words of a word source, UTF-8; false and why when it cannot be used.
bool readSource(const std::string &path, std::vector<ListWord> &words, std::string &problem)
{
    QByteArray utf8;
    problem = readWordSource(path.c_str(), utf8);
    if (!problem.empty())
        return false;
    const WordListCheck check = checkWordList(utf8);
    // One error refuses the whole source, before a word is added, so a failure leaves words
    // unchanged.
    if (!check.errors.isEmpty()) {
        problem = "the game would refuse it: " + check.errors.first().text.toStdString();
        return false;
    }
    // encoded and written run side by side, one entry a word. An empty written form means that the
    // word is typed as it is shown, so the target serves as both.
    for (size_t i = 0; i < check.encoded.size(); ++i) {
        const std::string target = toUnicode(check.encoded[i]).toStdString();
        words.push_back({check.written[i].empty() ? target : toUnicode(check.written[i]).toStdString(), target});
    }
    return true;
}

// The game's own dat/name.dat: code-page-932 lines, none with a reading.
bool readNameDat(const Places &places, std::vector<ListWord> &words)
{
    const PlainFile file = readPlainFile(joinPath(wordListFolder(places), "\\dat\\name.dat"));
    if (file.state != PlainFile::read)
        return false;
    for (const std::string &entry : readWordFile(file.bytes))
        if (!entry.empty())
            words.push_back({toUnicode(entry).toStdString(), toUnicode(entry).toStdString()});
    return true;
}

// "list.txt" gives ".", "/list.txt" gives "/", and "/a/list.txt" gives "/a". The root needs its
// own case, since cutting at slash 0 would leave an empty text.
std::string folderOf(const std::string &file)
{
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
}

// The lines of a word source: a word, or a word, a TAB and its reading.
std::string sourceOf(const std::vector<ListWord> &list)
{
    std::string out;
    for (const ListWord &w : list)
        out += (w.word == w.target ? w.word : w.word + '\t' + w.target) + '\n';
    return out;
}

std::vector<int> ordinaryLimits()
{
    std::vector<int> limits;
    for (const LevelLimits &l : levelLimits())
        limits.push_back(l.ordinary);
    return limits;
}

} // namespace

PracticeReport writePractice(const PracticeRequest &request)
{
    PracticeReport report;
    // Adds to err instead of replacing it, so notes about lists that were not found stay in the
    // report. It returns a copy of the report, for the caller to return at once.
    const auto fail = [&](const std::string &problem) {
        report.status = 1;
        report.err += "uchikomi-progress: " + problem + "\n";
        return report;
    };
    struct stat st;
    const std::string folder = folderOf(request.file);
    // Tested first, so that a mistyped folder is told before any word list is read.
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail("cannot write the practice list " + request.file + ": its folder " + folder
                    + " is not there; nothing written");

    // The words it may take: those of the lists played that can still be
    // read, and of --from.
    std::vector<ListWord> pool;
    // An answer names its game by the time the game ended, which is how it is matched with the
    // history and so with a word list. The sets keep each list from being read once for every
    // game.
    std::set<std::string> lists;
    std::set<std::string> played;
    for (const Answer &a : request.answers)
        played.insert(a.game);
    for (const PlayedGame &g : request.games)
        if (played.count(g.ended))
            lists.insert(g.words);
    for (const std::string &name : lists) {
        if (name == "name.dat") {
            readNameDat(request.places, pool);
        } else if (name == "default" || name == "japanese") {
            std::string problem;
            // The result is not looked at: a shipped list that cannot be read only makes the pool
            // smaller. A --from that fails ends the run below, because the player asked for it by
            // name. A list called "practice" adds nothing and gives no note.
            readSource(wordSourcePath(name, request.places.assets), pool, problem);
        } else if (name != "practice") {
            report.err += "uchikomi-progress: the list " + name
                + " cannot be found again: its missed words are in the practice list; --from FILE "
                  "lets it take other words of it\n";
        }
    }
    if (!request.from.empty()) {
        std::string problem;
        if (!readSource(request.from, pool, problem))
            return fail("cannot take words from " + request.from + ": " + problem);
    }

    const std::vector<MissedWord> missed = missedWords(request.answers);
    const std::vector<ListWord> list = practiceList(missed, keyStats(request.answers), pool, ordinaryLimits());
    if (list.empty())
        return fail("nothing to practise yet: play a game of Uchikomi first, then ask again; nothing written");
    const std::string source = sourceOf(list);
    // Checks the very text that will be written, not the list it came from.
    const WordListCheck check = checkWordList(QByteArray::fromStdString(source));
    if (!check.errors.isEmpty())
        return fail("the practice list would not play: " + check.errors.first().text.toStdString()
                    + "; nothing written");
    if (const std::string problem = replaceFile(request.file, source); !problem.empty())
        return fail("cannot write the practice list " + request.file + ": " + problem);

    // The list may hold a word more than once, so the report counts different pairs of word and
    // target. With 30 lines made of 12 pairs, 5 of them missed, it says 30 words, 5 you missed, 7
    // that hold your weakest keys, repeated to make 30.
    std::set<std::string> wasMissed, distinct;
    for (const MissedWord &m : missed)
        wasMissed.insert(m.word + '\t' + m.target);
    for (const ListWord &w : list)
        distinct.insert(w.word + '\t' + w.target);
    size_t fromMissed = 0;
    for (const std::string &w : distinct)
        fromMissed += wasMissed.count(w);
    report.out = "Wrote " + std::to_string(list.size()) + " words to " + request.file + ": "
        + std::to_string(fromMissed) + " you missed, " + std::to_string(distinct.size() - fromMissed)
        + " that hold your weakest keys"
        + (distinct.size() < list.size() ? ", repeated to make " + std::to_string(list.size()) : std::string())
        + ".\n";
    return report;
}
