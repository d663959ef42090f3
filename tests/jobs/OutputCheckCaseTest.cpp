// Outputs meet as the file system compares names: letter case apart on Linux, not on Windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "common/PathText.h"
#include "jobs/OutputCheck.h"
#include "session/JobSession.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

class OutputCheckCaseTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, temp and status before session, so the session can
  // take status and the body can already use the temporary folder.
  OutputCheckCaseTest() : session(status) {
    session.Inputs.JobKind = jkDataPack;
    session.Inputs.TargetDir = JoinPath(Utf8Path(temp.path()), "out");
  }

  // A pack written through the UTF-16 path, so that non-ASCII names hold on Windows.
  std::string Pack(const std::string& rel, const std::vector<test::TestGroup>& groups) {
    const std::string path = JoinPath(Utf8Path(temp.path()), rel);
    std::filesystem::create_directories(NativePath(path).parent_path());
    // Binary mode writes the built bytes unchanged, where text mode on Windows would rewrite line
    // ends; the stream truncates, so a path reused by a later case gets its new pack.
    std::ofstream file(NativePath(path), std::ios::binary);
    const std::string bytes = test::BuildPack(groups);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Returns the message of the Error the check throws, or an empty string when the outputs do not
  // meet; any other exception type passes through to the test.
  std::string Check(const StringList& items, const std::string& log) {
    try {
      CheckExtractionOutputs(session, items, log);
    } catch (const Error& error) {
      return error.what();
    }
    return {};
  }

  test::TempDir temp;
  test::FakeStatus status;
  JobSession session;
};

TEST_F(OutputCheckCaseTest, NamesThatDifferOnlyInCase) {
  struct Case {
    const char* what;
    std::string first_pack;
    std::string second_pack;
    std::string first_entry;
    std::string second_entry;
    bool meet_on_windows;
  };
  const std::string ru_lower = "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD0\xB5";  // данные
  const std::string ru_upper = "\xD0\x94\xD0\x90\xD0\x9D\xD0\x9D\xD0\xAB\xD0\x95";  // ДАННЫЕ
  const std::string ja = "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF";                    // データ
  // Each pack sits in its own folder, a or b, so any clash comes from the pack's file name or the
  // entry name; the Japanese pair has no letter case, so its differing entry names never meet.
  const Case cases[] = {
      {"packs whose folders differ in case", "a/data.wga", "b/DATA.wga", "x.txt", "x.txt", true},
      {"entries whose names differ in case", "a/data.wga", "b/data.wga", "x.txt", "X.TXT", true},
      {"Cyrillic folders", "a/" + ru_lower + ".wga", "b/" + ru_upper + ".wga", "x.txt", "x.txt",
       true},
      {"Cyrillic entries", "a/data.wga", "b/data.wga", ru_lower + ".txt", ru_upper + ".txt", true},
      {"Japanese names meet only when the same", "a/" + ja + ".wga", "b/" + ja + ".wga", "x.txt",
       "y.txt", false},
      {"different names", "a/data.wga", "b/data.wga", "x.txt", "y.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Four braces: a list of groups, one group, one entry named by the case, with data 1 here and
    // 2 for the second pack.
    const std::string first = Pack(c.first_pack, {{{{c.first_entry, "1"}}}});
    const std::string second = Pack(c.second_pack, {{{{c.second_entry, "2"}}}});
    const std::string error =
        Check({first, second}, JoinPath(session.Inputs.TargetDir, "result.log"));
#ifdef _WIN32
    const bool meet = c.meet_on_windows;
#else
    // Linux keeps names that differ only in case apart, so no case expects a clash there.
    const bool meet = false;
#endif
    if (meet) {
      EXPECT_NE(error.find("Two job items would write the same file "), std::string::npos) << error;
      // The message names both items, in the order they were passed to the check.
      EXPECT_NE(error.find(first + " and " + second), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
  }
}

TEST_F(OutputCheckCaseTest, TheResultLogMeetsAJobItemOfAnotherCase) {
  // The pack itself is named Result.LOG in game, and the log goes to game/result.log; on Windows
  // both name one file, so writing the log would replace the job item.
  const std::string pack = Pack("game/Result.LOG", {{{{"x.txt", "1"}}}});
  const std::string error = Check({pack}, JoinPath(Utf8Path(temp.path()), "game/result.log"));
#ifdef _WIN32
  EXPECT_NE(error.find("would replace the job item " + pack), std::string::npos) << error;
#else
  EXPECT_EQ(error, "");
#endif
}

}  // namespace
}  // namespace quorrin
