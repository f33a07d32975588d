/*
 * Reads the command line into a CommandLine: either options for a game, or a text and a status to
 * exit with. parseCommandLine takes the arguments from left to right and stops at the first help,
 * version or refused argument. Options that take one name of a few go through the choices table,
 * whose setters look the name up with styleNamed, inputNamed or paceNamed; a null from these
 * becomes a refusal. Refusals carry the usage text, which is built from the same paces table that
 * the lookup searches.
 */
#include "game/options.h"

#include "game/command_line.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// A word is on offer for 69 frames, whatever the pace.
constexpr int framesOnOffer = 69;

// For each pace, the keys a second at which 75 % of the words of levels 1, 5
// and 10 are answered in time, typed one by one after 0.4 s to read the word;
// bench/pace_table.sh works them out and checks them in a real window.
constexpr const char *paceSpeeds[] = {"default 2.2 3.1 4.4, japanese 1.8 2.6 3.9",
                                      "default 3.9 5.4 7.7, japanese 3.1 4.7 7.0",
                                      "default 7.3 10.2 14.6, japanese 5.9 8.8 13.1",
                                      "default 17.9 25.0 35.8, japanese 14.3 21.5 32.2"};
// usage() picks a row by the pace's position in paces, so both tables need the same length,
// checked here, and the same order, which nothing checks.
static_assert(std::size(paceSpeeds) == std::size(paces));

std::string usage()
{
    std::string text =
        "usage: uchikomi [--pace NAME] [--calm] [--words NAME|FILE]\n"
        "                [--guide on|off] [--spelling hepburn|kunrei]\n"
        "                [--input romaji|kana|ime]\n"
        "       uchikomi --help | --version\n"
        "\n"
        "A typing game: type the word on the picture and press RETURN before its\n"
        "time bar runs out.\n"
        "\n"
        "  --pace NAME  how fast the game runs; a word stays on offer for "
        + std::to_string(framesOnOffer) + " frames.\n"
        "               Under each pace, the keys a second at which 3 words in 4\n"
        "               are answered in time, typed one by one after 0.4 s to read\n"
        "               the word, at levels 1, 5 and 10 of each shipped list:\n";
    // By reference, because both the default mark and the row of paceSpeeds are found from the
    // entry's address within paces; a copy would break them.
    for (const Pace &pace : paces) {
        char line[128];
        // %.2g keeps two significant digits: 69 frames of 40 ms are 2.76 s, shown as 2.8, and at
        // 10 ms 0.69 s.
        std::snprintf(line, sizeof line, "                 %-8s %2d ms a frame, a word on offer for %.2g s%s\n",
                      pace.name, pace.period, framesOnOffer * pace.period / 1000.0,
                      &pace == &defaultPace ? " (the default)" : "");
        // 26 spaces are the 17 of the indent, the 8 of the name and one more, so the speeds start
        // under the milliseconds.
        text += line + std::string(26, ' ') + paceSpeeds[&pace - paces] + "\n";
    }
    text +=
        "  --calm       no flashing field and no shaking: the picture stands still,\n"
        "               and the banners, the warning and the status texts keep\n"
        "               one size, place and colour\n"
        "  --words NAME|FILE\n"
        "               play a list of words: default or japanese, shipped with\n"
        "               the game, practice, the list of your weak words that\n"
        "               uchikomi-progress --practice writes, or a word source as\n"
        "               uchikomi-words reads it. The words of a Japanese list are\n"
        "               typed in romaji, with a guide; no input method is needed\n"
        "  --guide on|off\n"
        "               show the guide's keys under a word typed in kana (on, the\n"
        "               default) or not\n"
        "  --spelling hepburn|kunrei\n"
        "               the romaji the guide shows before you type: hepburn (shi,\n"
        "               tsu, chi, fu, ji, sha; the default) or kunrei (si, tu, ti,\n"
        "               hu, zi, sya); once you type, it follows your spelling\n"
        "  --input romaji|kana|ime\n"
        "               how a word in kana is typed: romaji, which the box turns\n"
        "               into kana (the default); kana, a kana a key on the JIS\n"
        "               kana layout, found by the key's place, so a US keyboard\n"
        "               will do (there the key left of 1 types the long vowel\n"
        "               mark, with Shift ro), the guide showing those keys; or\n"
        "               ime, your own input method, left on for every word, with\n"
        "               no guide\n"
        "  --help, -h   print this and exit\n"
        "  --version    print the version and exit\n"
        "\n"
        "The records and the gallery are the same at every pace and with every list.\n"
        "Every word you are offered and every key you press for it are kept in\n"
        "dat/answers.csv; uchikomi-progress --keys and --missed show what they say.\n";
    return text;
}

CommandLine refused(const std::string &problem)
{
    // A fresh CommandLine, so the options read before the bad argument are dropped.
    CommandLine line;
    line.run = false;
    line.status = badCommandLineStatus;
    line.err = refusalText("uchikomi", problem, usage());
    return line;
}

} // namespace

const romaji::Style *styleNamed(std::string_view name)
{
    // Static, so that the pointer returned stays valid after the call.
    static const romaji::Style hepburn = romaji::Style::hepburn;
    static const romaji::Style kunrei = romaji::Style::kunrei;
    return name == "hepburn" ? &hepburn : name == "kunrei" ? &kunrei : nullptr;
}

const Input *inputNamed(std::string_view name)
{
    // The indexes below rely on this order.
    static const Input inputs[] = {Input::romaji, Input::kana, Input::ime};
    return name == "romaji" ? &inputs[0] : name == "kana" ? &inputs[1] : name == "ime" ? &inputs[2] : nullptr;
}

const Pace *paceNamed(std::string_view name)
{
    for (const Pace &pace : paces)
        if (name == pace.name)
            return &pace;
    return nullptr;
}

namespace {

// The options whose value is one NAME of a few: the names the refusals list,
// and what a name sets.
struct Choice {
    const char *option;
    const char *what;
    const char *names;
    // Returns false for a name it doesn't know, which parseCommandLine turns into a refusal.
    bool (*set)(Options &options, std::string_view name);
};

// Copies the named value, or leaves into alone when the lookup found none.
template <typename T>
bool setNamed(T &into, const T *named)
{
    if (named)
        into = *named;
    return named != nullptr;
}

// The --pace setter differs from the others: it stores the pointer itself, so an unknown name
// leaves options.pace null. That never leaves parseCommandLine, since refused() returns a new
// CommandLine.
const Choice choices[] = {
    {"--spelling", "spelling", spellingNames,
     [](Options &options, std::string_view name) { return setNamed(options.spelling, styleNamed(name)); }},
    {"--input", "input", "romaji, kana or ime",
     [](Options &options, std::string_view name) { return setNamed(options.input, inputNamed(name)); }},
    {"--pace", "pace", paceNames,
     [](Options &options, std::string_view name) { return (options.pace = paceNamed(name)) != nullptr; }},
};

} // namespace

CommandLine parseCommandLine(int argc, const char *const argv[])
{
    CommandLine line;
    // The loop has no step of its own: a branch that goes on either calls next() or relies on
    // args.value to have moved past what it read. An option given twice keeps its last value.
    for (Arguments args(argc, argv); args.more();) {
        const std::string_view arg = args.current();
        if (arg == "--help" || arg == "-h") {
            // Drops what was read so far and keeps status 0. Arguments after this one are not
            // looked at, but a bad one before it has already been refused.
            line = CommandLine();
            line.run = false;
            line.out = usage();
            return line;
        }
        if (arg == "--version") {
            line = CommandLine();
            line.run = false;
            line.out = std::string("uchikomi ") + UCHIKOMI_VERSION + "\n";
            return line;
        }
        if (arg == "--calm") {
            line.options.calm = true;
            args.next();
            continue;
        }
        std::string value;
        bool missing = false;
        if (args.value("--words", value, missing)) {
            // An empty words means that no list was chosen, so an empty value is refused instead
            // of quietly starting the game with name.dat.
            if (missing || value.empty())
                return refused("--words needs a NAME or FILE: default, japanese or a word source");
            line.options.words = value;
            continue;
        }
        if (args.value("--guide", value, missing)) {
            if (missing || (value != "on" && value != "off"))
                return refused(missing ? "--guide needs on or off"
                                       : "unknown guide setting '" + printableArgument(value) + "': choose on or off");
            line.options.guide = value == "on";
            continue;
        }
        const Choice *choice = nullptr;
        // Once an option has matched, !choice keeps args.value from being called again, which
        // could overwrite value and missing with those of another argument.
        for (const Choice &each : choices)
            if (!choice && args.value(each.option, value, missing))
                choice = &each;
        if (choice) {
            if (missing || !choice->set(line.options, value))
                return refused(choiceProblem(choice->option, choice->what, choice->names, value, missing));
            continue;
        }
        // What gets here matched no option. The test for empty guards arg[0]; an empty argument,
        // like a bare word such as japanese without --words, is refused below as unexpected.
        if (!arg.empty() && arg[0] == '-')
            return refused("unknown option '" + printableArgument(arg) + "'");
        return refused("unexpected argument '" + printableArgument(arg) + "'");
    }
    // With no arguments at all this is the default game: run is true and the pace is normal.
    return line;
}
