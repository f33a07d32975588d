#pragma once

#include <string>
#include <string_view>

// What the game's programs share in reading their command lines: options as
// --name, --name VALUE or --name=VALUE, arguments echoed safely, and one
// way to refuse a command line (a line, the usage, status 2).

// The status of a command line that is refused.
inline constexpr int badCommandLineStatus = 2;

// An argument as it may be printed to a terminal: control characters (C0,
// DEL and C1) written as \xNN, so that an argument cannot drive the
// terminal it is echoed to.
std::string printableArgument(std::string_view arg);

// What a program prints on standard error when it refuses a command line:
// "PROGRAM: PROBLEM", then its usage.
std::string refusalText(std::string_view program, const std::string &problem, std::string_view usage);

// Why the value of an option that takes one NAME of a few was refused: it
// came with none ("OPTION needs a NAME: NAMES"), or an unknown one ("unknown
// WHAT 'VALUE': choose NAMES").
std::string choiceProblem(std::string_view option, std::string_view what, std::string_view names,
                          std::string_view value, bool missing);

// The arguments after the program's name, one at a time.
class Arguments {
public:
    Arguments(int argc, const char *const argv[]) : argc_(argc), argv_(argv) {}

    bool more() const { return at_ < argc_; }
    // The argument in hand.
    std::string_view current() const { return argv_[at_]; }
    // Done with the argument in hand.
    void next() { ++at_; }

    // True, and the argument taken, when it is the option --name with its
    // value, given as "--name VALUE" or "--name=VALUE"; missing is then true
    // when "--name" came last.
    bool value(std::string_view name, std::string &value, bool &missing);
    // The same for an option whose value may be left out: a next argument
    // that is no option is its value.
    bool optionalValue(std::string_view name, std::string &value);

private:
    int argc_;
    const char *const *argv_;
    int at_ = 1;
};
