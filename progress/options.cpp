/*
 * Turns the command line into options to run with, or into text and a status to exit with. One
 * pass reads the arguments from left to right and stops at the first that is wrong, or at --help
 * or --version. Rules about which options go together are checked after the pass, so the order
 * they were typed in does not matter. Refusals are built in one place, from the problem and the
 * usage text.
 */
#include "progress/options.h"

#include "game/command_line.h"
#include "game/options.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <cctype>
#include <string_view>

namespace {

const char *const usage =
    "usage: uchikomi-progress [--pace NAME] [--words NAME]\n"
    "       uchikomi-progress --table [--all] [--pace NAME] [--words NAME]\n"
    "       uchikomi-progress --save FILE.png|FILE.svg [--pace NAME] [--words NAME]\n"
    "       uchikomi-progress --keys | --missed [--words NAME] [--games N]\n"
    "       uchikomi-progress --practice [FILE] [--from FILE] [--words NAME] [--games N]\n"
    "       uchikomi-progress --help | --version\n"
    "\n"
    "Shows how your games of Uchikomi went, from the history the game keeps:\n"
    "keys a minute and accuracy game by game, with the average of the last\n"
    "10 games, the score and the level reached, your best game and today's;\n"
    "and from every answer it keeps, the keys you mistype or are slow at, the\n"
    "words you miss, and a list of words to practise them.\n"
    "\n"
    "  --table         print the last 20 games as a table and exit\n"
    "  --all           with --table: every game\n"
    "  --save FILE     write the chart to FILE (.png or .svg, 1000x800) and exit;\n"
    "                  needs no display\n"
    "  --pace NAME     the games of one pace: easy, normal, hard or arcade\n"
    "                  (the chart: the pace of the last game; the table: all)\n"
    "  --words NAME    the games of one word list, as the table names it\n"
    "                  (name.dat, default, japanese, practice or a file's name)\n"
    "  --keys          print your keys, the most often mistyped first, and exit\n"
    "  --missed        print the words you missed, the most often first, and exit\n"
    "  --practice [FILE]\n"
    "                  write a practice list of 30 to 100 words to FILE, or to\n"
    "                  the game's dat/practice.txt, and exit: the words you\n"
    "                  missed, then words that hold your weakest keys;\n"
    "                  play it with uchikomi --words practice (or --words FILE)\n"
    "  --from FILE     a word source the practice list may take words from,\n"
    "                  besides the lists shipped with the game\n"
    "  --games N       with --keys, --missed and --practice: the last N games\n"
    "  --help, -h      print this and exit\n"
    "  --version       print the version and exit\n";

// Starts from a new ProgressCommandLine, so options read before the mistake are dropped, and run
// is false so that the caller prints err and exits.
ProgressCommandLine refused(const std::string &problem)
{
    ProgressCommandLine line;
    line.run = false;
    line.status = badCommandLineStatus;
    line.err = refusalText("uchikomi-progress", problem, usage);
    return line;
}

} // namespace

std::string imageFormatOf(const std::string &file)
{
    // The ending counts only in the last part of the path: in "charts.d/out" the last dot belongs
    // to a folder, a slash follows it, and the answer is empty.
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos)
        return std::string();
    std::string ending = file.substr(dot + 1);
    // The character goes through unsigned char because tolower is undefined for negative values,
    // which bytes of a non-ASCII name can be where char is signed.
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The ending comes back in lower case and without its dot: "Chart.PNG" gives "png",
    // "chart.jpeg" gives an empty text.
    return ending == "png" || ending == "svg" ? ending : std::string();
}

ProgressCommandLine parseProgressCommandLine(int argc, const char *const argv[])
{
    ProgressCommandLine line;
    ProgressOptions &o = line.options;
    // The options that take no value, each with the field it sets. The pointers lead into
    // line.options, so line must stay where it is while the loop runs.
    const std::pair<const char *, bool *> flags[] = {
        {"--table", &o.table}, {"--all", &o.all}, {"--keys", &o.keys}, {"--missed", &o.missed}};
    // Only the flags step on with next(); the branches that take a value rely on optionalValue and
    // value to move past what they matched.
    for (Arguments args(argc, argv); args.more();) {
        const std::string_view arg = args.current();
        if (arg == "--help" || arg == "-h") {
            // Drops the options read so far; status stays 0. "--table --help" prints the usage,
            // but "--bogus --help" is refused, since the wrong option is met first.
            line = ProgressCommandLine();
            line.run = false;
            line.out = usage;
            return line;
        }
        if (arg == "--version") {
            line = ProgressCommandLine();
            line.run = false;
            line.out = std::string("uchikomi-progress ") + UCHIKOMI_VERSION + "\n";
            return line;
        }
        const auto flag = std::find_if(std::begin(flags), std::end(flags), [&](const auto &f) { return arg == f.first; });
        if (flag != std::end(flags)) {
            *flag->second = true;
            args.next();
            continue;
        }
        // An empty practiceFile stands for the game's own practice list, so a FILE left blank
        // after the = is refused instead of being taken for that default. The test must stay ahead
        // of optionalValue.
        if (arg == "--practice=")
            return refused("--practice= needs a FILE");
        std::string value;
        bool missing = false;
        if (args.optionalValue("--practice", value)) {
            o.practice = true;
            o.practiceFile = value;
            continue;
        }
        if (args.value("--save", value, missing)) {
            if (missing)
                return refused("--save needs a FILE ending in .png or .svg");
            // Checked here, so a wrong ending is refused before the history is read or a chart
            // drawn.
            if (imageFormatOf(value).empty())
                return refused("--save writes PNG or SVG: name a FILE ending in .png or .svg, not '" + printableArgument(value) + "'");
            o.save = value;
            continue;
        }
        if (args.value("--pace", value, missing)) {
            if (missing || !paceNamed(value))
                return refused(choiceProblem("--pace", "pace", paceNames, value, missing));
            o.pace = value;
            continue;
        }
        if (args.value("--words", value, missing)) {
            // An empty name would mean every list further on, so it is refused rather than quietly
            // widening the choice.
            if (missing || value.empty())
                return refused("--words needs a NAME: a list's name as the table shows it");
            o.words = value;
            continue;
        }
        if (args.value("--from", value, missing)) {
            if (missing || value.empty())
                return refused("--from needs a FILE: a word source");
            o.from = value;
            continue;
        }
        if (args.value("--games", value, missing)) {
            // The tests run in this order to protect stoul: at most 9 digits fit even a 32-bit
            // unsigned long, so it cannot throw, and digits alone rule out "-5", which stoul would
            // accept and wrap. "007" gives 7; "0" is refused because 0 stands for all games.
            const bool number = !value.empty() && value.size() <= 9
                && value.find_first_not_of("0123456789") == std::string::npos && std::stoul(value) > 0;
            if (missing || !number)
                return refused("--games needs a number N of 1 or more: the last N games");
            o.games = std::stoul(value);
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            return refused("unknown option '" + printableArgument(arg) + "'");
        return refused("unexpected argument '" + printableArgument(arg) + "'");
    }
    if (o.all && !o.table)
        return refused("--all goes with --table");
    // --table and --save count as one choice because they may go together: "--table --save a.png"
    // adds up to 1 and passes, "--table --keys" adds up to 2 and is refused.
    if (static_cast<int>(o.keys) + o.missed + o.practice + (o.table || !o.save.empty()) > 1)
        return refused("choose one of --table or --save, --keys, --missed and --practice");
    if (!o.from.empty() && !o.practice)
        return refused("--from goes with --practice");
    // A given --games is at least 1, so a count above 0 also tells that the option was used.
    if (o.games > 0 && !o.keys && !o.missed && !o.practice)
        return refused("--games goes with --keys, --missed or --practice");
    return line;
}
