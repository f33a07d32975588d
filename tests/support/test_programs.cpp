#include "support/test_programs.h"

#include <cstdio>
#include <map>
#include <string>

namespace TestPrograms {
namespace {

// Filled while statics are made, before main() runs.
std::map<std::string, Run> &tests()
{
    static std::map<std::string, Run> byName;
    return byName;
}

// "/src/tests/test_typist.cpp" -> "test_typist"
std::string nameOf(const char *file)
{
    std::string name = file;
    const size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool add(const char *file, Run run)
{
    tests()[nameOf(file)] = run;
    return true;
}

} // namespace TestPrograms

// PROGRAM TEST [QTEST_ARGUMENT...]: the test is left out of the arguments
// that Qt Test reads.
int main(int argc, char *argv[])
{
    const auto &tests = TestPrograms::tests();
    const auto test = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (test == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [QTEST_ARGUMENT...]; the tests:\n", argc > 0 ? argv[0] : "tests");
        for (const auto &[name, run] : tests)
            std::fprintf(stderr, "  %s\n", name.c_str());
        return 2;
    }
    argv[1] = argv[0];
    return test->second(argc - 1, argv + 1);
}
