// The main of a folder's shared test executable: runs the test named by the
// first argument with the rest of the command line.
#include "suiteregistry.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace tarvolen::test {

namespace {
std::map<std::string, SuiteEntry> &registry()
{
    static std::map<std::string, SuiteEntry> tests;
    return tests;
}
} // namespace

bool registerSuiteTest(std::string_view nameOrPath, SuiteEntry entry)
{
    std::string_view name = nameOrPath;
    if (const auto slash = name.find_last_of('/'); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    if (const auto dot = name.find('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    return registry().emplace(std::string(name), entry).second;
}

} // namespace tarvolen::test

int main(int argc, char **argv)
{
    const auto &tests = tarvolen::test::registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "usage: %s TEST [Qt Test options]\ntests:", argc > 0 ? argv[0] : "tests");
        for (const auto &t : tests)
            std::fprintf(stderr, " %s", t.first.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // The test sees the program followed by its own options.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
