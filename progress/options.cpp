#include "progress/options.h"

#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

const char *const usage =
    "usage: uchikomi-progress [--pace NAME]\n"
    "       uchikomi-progress --table [--all] [--pace NAME]\n"
    "       uchikomi-progress --save FILE.png|FILE.svg [--pace NAME]\n"
    "       uchikomi-progress --help | --version\n"
    "\n"
    "Shows how your games of Uchikomi went, from the history the game keeps:\n"
    "letters a minute and accuracy game by game, with the average of the last\n"
    "10 games, the score and the level reached, your best game and today's.\n"
    "\n"
    "  --table       print the last 20 games as a table and exit\n"
    "  --all         with --table: every game\n"
    "  --save FILE   write the chart to FILE (.png or .svg, 1000x800) and exit;\n"
    "                needs no display\n"
    "  --pace NAME   the games of one pace: easy, normal, hard or arcade\n"
    "                (the chart: the pace of the last game; the table: all)\n"
    "  --help, -h    print this and exit\n"
    "  --version     print the version and exit\n";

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
        std::string value;
        bool missing = false;
        if (valueOf("--save", argc, argv, i, value, missing)) {
            if (missing)
                return refused("--save needs a FILE ending in .png or .svg");
            if (imageFormatOf(value).empty())
                return refused("--save writes PNG or SVG: name a FILE ending in .png or .svg, not '" + value + "'");
            line.options.save = value;
            continue;
        }
        if (valueOf("--pace", argc, argv, i, value, missing)) {
            if (missing || !paceNamed(value))
                return refused(missing ? "--pace needs a NAME: easy, normal, hard or arcade"
                                       : "unknown pace '" + value + "': choose easy, normal, hard or arcade");
            line.options.pace = value;
            continue;
        }
        if (!arg.empty() && arg[0] == '-')
            return refused("unknown option '" + std::string(arg) + "'");
        return refused("unexpected argument '" + std::string(arg) + "'");
    }
    if (line.options.all && !line.options.table)
        return refused("--all goes with --table");
    return line;
}
