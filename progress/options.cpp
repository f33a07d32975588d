#include "progress/options.h"

#include "game/options.h"

#include <algorithm>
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

ProgressCommandLine refused(const std::string &problem)
{
    ProgressCommandLine line;
    line.run = false;
    line.status = 2;
    line.err = "uchikomi-progress: " + problem + "\n" + usage;
    return line;
}

// The value of --NAME VALUE or --NAME=VALUE; false when arg is not that option.
bool valueOf(std::string_view name, int argc, const char *const argv[], int &i, std::string &value, bool &missing)
{
    const std::string_view arg = argv[i];
    missing = false;
    if (arg == name) {
        if (i + 1 >= argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        return true;
    }
    return false;
}

} // namespace

std::string imageFormatOf(const std::string &file)
{
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || file.find('/', dot) != std::string::npos)
        return std::string();
    std::string ending = file.substr(dot + 1);
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ending == "png" || ending == "svg" ? ending : std::string();
}

ProgressCommandLine parseProgressCommandLine(int argc, const char *const argv[])
{
    ProgressCommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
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
        if (arg == "--table") {
            line.options.table = true;
            continue;
        }
        if (arg == "--all") {
            line.options.all = true;
            continue;
        }
        if (arg == "--keys") {
            line.options.keys = true;
            continue;
        }
        if (arg == "--missed") {
            line.options.missed = true;
            continue;
        }
        if (arg == "--practice") {
            line.options.practice = true;
            // The file is optional: a next argument that is no option is it.
            if (i + 1 < argc && argv[i + 1][0] != '-' && argv[i + 1][0] != '\0')
                line.options.practiceFile = argv[++i];
            continue;
        }
        if (arg.substr(0, 11) == "--practice=") {
            if (arg.size() == 11)
                return refused("--practice= needs a FILE");
            line.options.practice = true;
            line.options.practiceFile = std::string(arg.substr(11));
            continue;
        }
        std::string value;
        bool missing = false;
        if (valueOf("--save", argc, argv, i, value, missing)) {
            if (missing)
                return refused("--save needs a FILE ending in .png or .svg");
            if (imageFormatOf(value).empty())
                return refused("--save writes PNG or SVG: name a FILE ending in .png or .svg, not '" + printableArgument(value) + "'");
            line.options.save = value;
            continue;
        }
        if (valueOf("--pace", argc, argv, i, value, missing)) {
            if (missing || !paceNamed(value))
                return refused(missing ? "--pace needs a NAME: easy, normal, hard or arcade"
                                       : "unknown pace '" + printableArgument(value) + "': choose easy, normal, hard or arcade");
            line.options.pace = value;
            continue;
        }
        if (valueOf("--words", argc, argv, i, value, missing)) {
            if (missing || value.empty())
                return refused("--words needs a NAME: a list's name as the table shows it");
            line.options.words = value;
            continue;
        }
        if (valueOf("--from", argc, argv, i, value, missing)) {
            if (missing || value.empty())
                return refused("--from needs a FILE: a word source");
            line.options.from = value;
            continue;
        }
        if (valueOf("--games", argc, argv, i, value, missing)) {
            const bool number = !value.empty() && value.size() <= 9
                && value.find_first_not_of("0123456789") == std::string::npos && std::stoul(value) > 0;
            if (missing || !number)
                return refused("--games needs a number N of 1 or more: the last N games");
            line.options.games = std::stoul(value);
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            return refused("unknown option '" + printableArgument(arg) + "'");
        return refused("unexpected argument '" + printableArgument(arg) + "'");
    }
    const ProgressOptions &o = line.options;
    if (o.all && !o.table)
        return refused("--all goes with --table");
    if (static_cast<int>(o.keys) + o.missed + o.practice + (o.table || !o.save.empty()) > 1)
        return refused("choose one of --table or --save, --keys, --missed and --practice");
    if (!o.from.empty() && !o.practice)
        return refused("--from goes with --practice");
    if (o.games > 0 && !o.keys && !o.missed && !o.practice)
        return refused("--games goes with --keys, --missed or --practice");
    return line;
}
