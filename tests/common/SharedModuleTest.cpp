/*
 * Checks LoadModuleFunction against a system library, a symbol that library lacks, a missing file
 * and a plain text file, comparing loaded, address and reason in each case. It then checks that
 * ProgramFilePath names the running test binary.
 */
#include "common/SharedModule.h"

#include <gtest/gtest.h>

#include "common/PathText.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

#ifdef _WIN32
constexpr const char* kSystemLibrary = "kernel32.dll";
constexpr const char* kSystemFunction = "GetTickCount";
#else
constexpr const char* kSystemLibrary = "libm.so.6";
constexpr const char* kSystemFunction = "cos";
#endif

TEST(SharedModule, LoadsAModuleAndTellsWhatIsMissing) {
  test::TempDir dir;
  test::WriteFile(dir / "not-a-module.so", "no code in here");
  const struct Case {
    const char* what;
    std::string path;
    const char* symbol;
    bool loaded;
    bool found;
  } cases[] = {
      {"a library of the system", kSystemLibrary, kSystemFunction, true, true},
      {"a function it lacks", kSystemLibrary, "quorrin_no_such_function", true, false},
      {"no file there", dir / "missing.so", kSystemFunction, false, false},
      {"a file that is no module", dir / "not-a-module.so", kSystemFunction, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ModuleFunction found = LoadModuleFunction(c.path, c.symbol);
    EXPECT_EQ(found.loaded, c.loaded);
    // A module that loads but lacks the symbol still reports loaded, with a null address.
    EXPECT_EQ(found.address != nullptr, c.found);
    // A module that did not load says why; one that did has nothing to explain.
    EXPECT_EQ(found.reason.empty(), c.loaded) << found.reason;
  }
}

TEST(SharedModule, ProgramFilePathIsThisTestProgram) {
  const std::string program = ProgramFilePath();
  ASSERT_FALSE(program.empty());
  EXPECT_TRUE(PathExists(program));
  // rfind at position 0 is a prefix test, so a suffix such as ".exe" after "test_common" still
  // passes.
  EXPECT_EQ(FileNamePart(program).rfind("test_common", 0), 0u) << program;
}

}  // namespace
}  // namespace quorrin
