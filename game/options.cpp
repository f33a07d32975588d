#include "game/options.h"

#include <algorithm>
#include <cstdio>

namespace {

// A word is on offer for 69 frames, whatever the pace.
constexpr int framesOnOffer = 69;

std::string usage()
{
    std::string text =
        "usage: uchikomi [--pace NAME] [--calm] [--words NAME|FILE]\n"
        "       uchikomi --help | --version\n"
        "\n"
        "A typing game: type the word on the picture and press RETURN before its\n"
        "time bar runs out.\n"
        "\n"
        "  --pace NAME  how fast the game runs; a word stays on offer for "
        + std::to_string(framesOnOffer) + " frames:\n";
    for (const Pace &pace : paces) {
        char line[128];
        std::snprintf(line, sizeof line, "                 %-8s %2d ms a frame, a word on offer for %.2g s%s\n",
                      pace.name, pace.period, framesOnOffer * pace.period / 1000.0,
                      &pace == &defaultPace ? " (the default)" : "");
        text += line;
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
    CommandLine line;
    line.run = false;
    line.status = 2;
    line.err = "uchikomi: " + problem + "\n" + usage();
    return line;
}

} // namespace

std::string printableArgument(std::string_view arg)
{
    std::string shown;
    for (size_t i = 0; i < arg.size(); ++i) {
        const auto byte = static_cast<unsigned char>(arg[i]);
        // C1 controls reach the terminal as two bytes of UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < arg.size()
            && static_cast<unsigned char>(arg[i + 1]) >= 0x80 && static_cast<unsigned char>(arg[i + 1]) <= 0x9F;
        if (byte >= 0x20 && byte != 0x7F && !c1) {
            shown += arg[i];
            continue;
        }
        const size_t length = c1 ? 2 : 1;
        for (size_t k = 0; k < length; ++k) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(arg[i + k]));
            shown += hex;
        }
        i += length - 1;
    }
    return shown;
}

const Pace *paceNamed(std::string_view name)
{
    for (const Pace &pace : paces)
        if (name == pace.name)
            return &pace;
    return nullptr;
}

CommandLine parseCommandLine(int argc, const char *const argv[])
{
    CommandLine line;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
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
            continue;
        }
        if (arg == "--words" || arg.substr(0, 8) == "--words=") {
            std::string_view source = arg.substr(std::min<size_t>(arg.size(), 8));
            if (arg == "--words")
                source = i + 1 < argc ? argv[++i] : "";
            if (source.empty())
                return refused("--words needs a NAME or FILE: default, japanese or a word source");
            line.options.words = std::string(source);
            continue;
        }
        std::string_view name;
        if (arg == "--pace") {
            if (i + 1 >= argc)
                return refused("--pace needs a NAME: easy, normal, hard or arcade");
            name = argv[++i];
        } else if (arg.substr(0, 7) == "--pace=") {
            name = arg.substr(7);
        } else if (!arg.empty() && arg[0] == '-') {
            return refused("unknown option '" + printableArgument(arg) + "'");
        } else {
            return refused("unexpected argument '" + printableArgument(arg) + "'");
        }
        line.options.pace = paceNamed(name);
        if (!line.options.pace)
            return refused("unknown pace '" + printableArgument(name) + "': choose easy, normal, hard or arcade");
    }
    return line;
}
