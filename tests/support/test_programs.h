// Many tests in one program: each test's QTEST_MAIN (or its APPLESS and
// GUILESS kin) registers the test under the name of its source file instead
// of making a main(), and the program runs the test its first argument
// names. The tests are then compiled a few to a compile, which spares each
// of them the instantiations that Qt Test's headers ask of every compile.
#pragma once

#include <QTest>

namespace TestPrograms {
using Run = int (*)(int argc, char **argv);
// Registers the test of the source file `file`; returns true.
bool add(const char *file, Run run);
} // namespace TestPrograms

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                  \
    static const bool registered##TestObject = TestPrograms::add(__FILE__, [](int argc, char *argv[]) -> int { \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    });
