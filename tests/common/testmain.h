#pragma once

// A test's entry point. Alone it is Qt Test's own main. Built into its
// folder's shared test executable (TARVOLEN_TEST_SUITE), the same body is
// registered under the test's name and run by that name as the first
// argument (`tests_money tst_moneypulse -v2`): one link and one moc pass per
// folder instead of one per test. The name is TARVOLEN_TEST_NAME where the
// build gives one, else the base name of the source file: the tests of a
// folder compiled as one translation unit share their definitions.

#include "suiteregistry.h"

#include <QtTest/qtest.h>

#if defined(TARVOLEN_TEST_SUITE) && !defined(TARVOLEN_TEST_NAME)
#define TARVOLEN_TEST_NAME __FILE__
#endif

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
