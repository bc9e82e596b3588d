#pragma once

// A test's entry point. Alone (TARVOLEN_TEST_NAME undefined) it is Qt Test's
// own main. Built into its folder's shared test executable, the same body is
// registered under the test's name and run by that name as the first
// argument (`tests_money tst_moneypulse -v2`): one link and one moc pass per
// folder instead of one per test.

#include <QtTest/qtest.h>

namespace tarvolen::test {
using SuiteEntry = int (*)(int argc, char **argv);
bool registerSuiteTest(const char *name, SuiteEntry entry);
} // namespace tarvolen::test

#ifdef TARVOLEN_TEST_NAME
#define TARVOLEN_TEST_ENTRY(TestObject, ...)                                                               \
    static int tarvolenTestEntry(int argc, char **argv)                                                    \
    {                                                                                                      \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                 \
        __VA_ARGS__                                                                                        \
        TestObject tc;                                                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                                                         \
        return QTest::qExec(&tc, argc, argv);                                                              \
    }                                                                                                      \
    [[maybe_unused]] static const bool tarvolenTestRegistered =                                           \
        ::tarvolen::test::registerSuiteTest(TARVOLEN_TEST_NAME, &tarvolenTestEntry);
#define TARVOLEN_TEST_MAIN(TestObject) TARVOLEN_TEST_ENTRY(TestObject, QTEST_MAIN_SETUP())
#define TARVOLEN_TEST_GUILESS_MAIN(TestObject) TARVOLEN_TEST_ENTRY(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
#else
#define TARVOLEN_TEST_MAIN(TestObject) QTEST_MAIN(TestObject)
#define TARVOLEN_TEST_GUILESS_MAIN(TestObject) QTEST_GUILESS_MAIN(TestObject)
#endif
