/*
 * Turns raw command-line arguments into option values and refusal messages. Arguments walks argv
 * with one index, and its two readers move it on only when they recognise the option, so a caller
 * can try one name after another on the same argument. The problem text that choiceProblem builds
 * has the form refusalText puts after the program's name.
 */
#include "game/command_line.h"

#include <cstdio>

std::string printableArgument(std::string_view arg)
{
    std::string shown;
    for (size_t i = 0; i < arg.size(); ++i) {
        const auto byte = static_cast<unsigned char>(arg[i]);
        // C1 controls reach the terminal as two bytes of UTF-8.
        const bool c1 = byte == 0xC2 && i + 1 < arg.size()
            && static_cast<unsigned char>(arg[i + 1]) >= 0x80 && static_cast<unsigned char>(arg[i + 1]) <= 0x9F;
        // Bytes from 0x80 up that do not start a C1 pair pass unchanged, so UTF-8 text stays
        // readable. The pair C2 9B comes out as \xC2\x9B.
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

std::string choiceProblem(std::string_view option, std::string_view what, std::string_view names,
                          std::string_view value, bool missing)
{
    if (missing)
        return std::string(option) + " needs a NAME: " + std::string(names);
    return "unknown " + std::string(what) + " '" + printableArgument(value) + "': choose " + std::string(names);
}

std::string refusalText(std::string_view program, const std::string &problem, std::string_view usage)
{
    return std::string(program) + ": " + problem + "\n" + std::string(usage);
}

bool Arguments::value(std::string_view name, std::string &value, bool &missing)
{
    const std::string_view arg = current();
    missing = false;
    if (arg == name) {
        // A name in last place still returns true, with value left as it was, so missing must be
        // looked at before value is used.
        if (at_ + 1 >= argc_) {
            missing = true;
            next();
            return true;
        }
        next();
        value = current();
        next();
        return true;
    }
    // The '=' must follow the name directly: --levels=3 does not match --level, while --level=
    // gives an empty value with missing false.
    if (arg.size() > name.size() && arg.substr(0, name.size()) == name && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        next();
        return true;
    }
    return false;
}

bool Arguments::optionalValue(std::string_view name, std::string &value)
{
    if (current() == name && at_ + 1 < argc_ && argv_[at_ + 1][0] != '-' && argv_[at_ + 1][0] != '\0') {
        bool missing = false;
        return this->value(name, value, missing);
    }
    if (current() == name) {
        value.clear();
        next();
        return true;
    }
    bool missing = false;
    return current().substr(0, name.size() + 1) == std::string(name) + '=' && this->value(name, value, missing);
}
