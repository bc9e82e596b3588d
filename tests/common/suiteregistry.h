#pragma once

// The registry of a folder's shared test executable, kept free of Qt so the
// executable's main compiles in a moment.

#include <string_view>

namespace tarvolen::test {
using SuiteEntry = int (*)(int argc, char **argv);
// Registers a test under its name: a bare name, or the path of its source
// file, whose base name without extension is the name.
bool registerSuiteTest(std::string_view nameOrPath, SuiteEntry entry);
} // namespace tarvolen::test
