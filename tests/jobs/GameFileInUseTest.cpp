// A game file the running game holds open without sharing: the put back says so in the
// system's own words and leaves the game as it was.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "common/Errors.h"
#include "common/NativePath.h"
#include "jobs/UndoStore.h"
#include "jobs/UndoTestFixture.h"

namespace quorrin::test {
namespace {

using GameFileInUseTest = UndoTest;

TEST_F(GameFileInUseTest, APutBackSaysTheFileIsInUseAndChangesNothing) {
#ifndef _WIN32
  GTEST_SKIP() << "only Windows keeps other programs out of a file opened without sharing";
#else
  const auto original = Game();
  Edit("aaaaa", "bb", "Hallo");
  struct Case {
    const char* what;
    std::string log;
    std::string held;  // the game file the game holds
  };
  const Case cases[] = {
      {"a pack", Out("pack.log"), pack},
      {"a script", Out("script.log"), script},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // As the game holds it: open for reading and writing, shared with nobody.
    HANDLE game = ::CreateFileW(WidePath(c.held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(game, INVALID_HANDLE_VALUE);
    std::string error;
    try {
      Run(jkLog, {c.log});
    } catch (const Error& e) {
      error = e.what();
    }
    ::CloseHandle(game);
    // The system's words for a sharing violation (on Windows in English "The process cannot
    // access the file because it is being used by another process."), not "Permission denied".
    std::string in_use =
        FailureText(FileFailure::Open, c.held,
                    std::error_code(ERROR_SHARING_VIOLATION, std::system_category()));
    in_use.pop_back();
    EXPECT_TRUE(error.starts_with(in_use + " (replaying ")) << error;
    EXPECT_EQ(Game(), original);
    EXPECT_TRUE(UndoRecordDirs(target).empty()) << "nothing changed, nothing to undo";
  }
#endif
}

}  // namespace
}  // namespace quorrin::test
