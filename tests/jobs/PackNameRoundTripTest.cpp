// Entry and pack names that Windows cannot hold, through a whole round trip: on Linux as the
// pack names them, under the Windows naming as their mapping, which the log records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "common/Errors.h"
#include "common/FileNameRule.h"
#include "common/PathText.h"
#include "common/StringList.h"
#include "jobs/InsertionRun.h"
#include "jobs/LogNameRecord.h"
#include "jobs/ProcessingRun.h"
#include "support/ErrorOf.h"
#include "support/PackBuilder.h"
#include "support/RunFixture.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::BuildPack;
using test::ErrorOf;
using test::ReadFile;
using test::TestEntry;
using test::WriteFile;

struct PackCase {
  std::string name;
  std::vector<std::string> entries;
};

// Names of one length each way: the edited files keep their entries' sizes.
const std::vector<PackCase>& Packs() {
  static const std::vector<PackCase> packs = {
      {"data.wga",
       {"end.", "x.txt ", "a:what?.txt", "a<b>.txt", "say\"hi\"|*.txt", "readme.con", "con.txt",
        "x.COM1", "tab\t.tga", "100%41.txt", "plain.txt"}},
      {"con.wga", {"a.txt"}},
      {"COM1.wga", {"b.con"}},
      {"con.txt.wga", {"c.txt"}},
      {"x .wga", {"d.txt"}},
      {"a:b.wga", {"e.txt"}},
  };
  return packs;
}

// The packs whose own names this system can hold, by their place in Packs().
std::vector<std::size_t> PacksHere() {
  std::vector<std::size_t> here;
  for (std::size_t p = 0; p < Packs().size(); ++p)
    if (!kWindowsNamesHere || NameProblemOnWindows(Packs()[p].name).empty()) here.push_back(p);
  return here;
}

std::string Data(std::size_t pack, std::size_t entry, const char* kind) {
  return std::string(kind) + std::to_string(pack) + "." + std::to_string(entry);
}

// The entries of a pack, with data of the given kind.
std::vector<TestEntry> EntriesOf(std::size_t pack, const char* kind) {
  std::vector<TestEntry> entries;
  for (std::size_t e = 0; e < Packs()[pack].entries.size(); ++e)
    entries.push_back({Packs()[pack].entries[e], Data(pack, e, kind)});
  return entries;
}

class PackNameRoundTripTest : public test::RunFixture {
 protected:
  // The packs this system can hold, written fresh with "old" data.
  StringList WritePacks() {
    test::RemoveTree(temp.path());
    fs::create_directories(temp.path());
    StringList paths;
    for (std::size_t p : PacksHere()) {
      paths.push_back(temp / ("game/" + Packs()[p].name));
      WriteFile(paths.back(), BuildPack({{EntriesOf(p, "old")}}));
    }
    return paths;
  }
};

TEST_F(PackNameRoundTripTest, ExtractedAndPutBackByteIdentical) {
  for (const bool windows : {false, true}) {
    // Windows holds no name as Linux keeps it.
    if (kWindowsNamesHere && !windows) continue;
    SCOPED_TRACE(windows ? "mapped" : "as named");
    const StringList packs = WritePacks();
    session.Inputs.TargetDir = temp / "out";
    session.Inputs.WindowsNames = windows;
    Run(jkDataPack, packs);
    const std::string log_path = temp / "out/result.log";
    const StringList log = LoadStringList(log_path);

    // Every section names mapped files under its record, and only then.
    std::size_t sources = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
      if (log[i].rfind("#Source: ", 0) != 0) continue;
      ++sources;
      EXPECT_EQ(log[i - 1], windows ? WindowsNamesLine() : "#Format: WGA");
    }
    EXPECT_EQ(sources, packs.size());
    std::size_t body = 0;
    for (const std::string& line : log) {
      if (line.rfind('#', 0) == 0) continue;
      ++body;
      // The temporary folder is no part of the names under test.
      const std::string below = line.substr(session.Inputs.TargetDir.size());
      if (windows) {
        EXPECT_FALSE(WindowsPathNameProblem(below).has_value()) << line;
      }
    }
    std::size_t entries = 0;
    for (std::size_t p : PacksHere()) entries += Packs()[p].entries.size();
    EXPECT_EQ(body, entries);
    if (!windows) {
      EXPECT_NE(std::find(log.begin(), log.end(), temp / "out/data/TXT/0002_what?.txt"), log.end());
      EXPECT_NE(std::find(log.begin(), log.end(), temp / "out/x /TXT/0000_d.txt"), log.end());
    } else {
      EXPECT_NE(std::find(log.begin(), log.end(), temp / "out/data/TXT/0002_what%3F.txt"),
                log.end());
      EXPECT_NE(std::find(log.begin(), log.end(), temp / "out/x%20/TXT/0000_d.txt"), log.end());
    }

    // Each extracted file holds its entry; edited in place, it goes back where it came from.
    std::size_t line = 0;
    for (std::size_t p : PacksHere()) {
      const PackCase& pack = Packs()[p];
      while (log[line].rfind("#Source: ", 0) != 0) ++line;
      ++line;
      for (std::size_t e = 0; e < pack.entries.size(); ++e, ++line) {
        EXPECT_EQ(ReadFile(log[line]), Data(p, e, "old")) << log[line];
        WriteFile(log[line], Data(p, e, "new"));
      }
    }
    session.Inputs.WindowsNames = false;  // the replay takes the paths as the log holds them
    Run(jkLog, {log_path});
    EXPECT_EQ(session.Outcome.Tally.left_out, 0);
    std::size_t pack_index = 0;
    for (std::size_t p : PacksHere())
      EXPECT_EQ(ReadFile(packs[pack_index++]), BuildPack({{EntriesOf(p, "new")}})) << p;
  }
}

// A log written where names stay as the pack holds them cannot be followed on Windows: it is
// refused before anything is put back, naming the line and the entry. Under the mapping it can.
TEST_F(PackNameRoundTripTest, WindowsRefusesALogOfNamesItCannotHold) {
  const std::string log_path = temp / "out/result.log";
  const StringList linux_log = {"#Format: WGA",
                                "#Source: /home/me/game/data.wga",
                                "/home/me/out/data/TXT/0000_fine.txt",
                                "NULL",
                                "/home/me/out/data/TXT/0002_what?.txt",
                                "#Format: TXT",
                                "#Source: /home/me/game/s.txt",
                                "/home/me/out/s.txt"};
  EXPECT_EQ(ErrorOf([&] { CheckLogNames(linux_log, log_path, false); }), "");
  EXPECT_EQ(ErrorOf([&] { CheckLogNames(linux_log, log_path, true); }),
            log_path +
                ", line 5: the entry record 2 of the pack /home/me/game/data.wga was extracted "
                "to /home/me/out/data/TXT/0002_what?.txt, a name Windows cannot hold "
                "(0002_what?.txt: it holds the character ?). The log was written where names "
                "stay as the game file holds them: extract the pack again on Windows");
  StringList device = linux_log;
  device[4] = "/home/me/out/con/TXT/0002_a.txt";
  EXPECT_NE(ErrorOf([&] { CheckLogNames(device, log_path, true); })
                .find("the entry record 2 of the pack /home/me/game/data.wga was extracted to "
                      "/home/me/out/con/TXT/0002_a.txt, a name Windows cannot hold (con: it is "
                      "the name of a device on Windows)"),
            std::string::npos);
  StringList script = linux_log;
  script[4] = "/home/me/out/data/TXT/0002_a.txt";
  script[7] = "/home/me/out/s .txt ";
  EXPECT_EQ(ErrorOf([&] { CheckLogNames(script, log_path, true); }),
            log_path +
                ", line 8: /home/me/out/s .txt , a name Windows cannot hold (s .txt : it ends in "
                "a dot or a space). The log was written where names stay as the game file holds "
                "them: extract the file again on Windows");

  // The same log as the Windows naming writes it.
  const StringList mapped = {"#Format: WGA",
                             WindowsNamesLine(),
                             "#Source: C:\\game\\data.wga",
                             "C:\\out\\data\\TXT\\0000_fine.txt",
                             "NULL",
                             "C:\\out\\data\\TXT\\0002_what%3F.txt"};
  EXPECT_EQ(ErrorOf([&] { CheckLogNames(mapped, log_path, true); }), "");
  EXPECT_EQ(ErrorOf([&] { CheckLogNames(mapped, log_path, false); }), "");
}

// On this system, through the run: a log of names it cannot hold changes no game file.
TEST_F(PackNameRoundTripTest, TheRunRefusesBeforeItsFirstWrite) {
  const std::string pack = temp / "game/data.wga";
  const std::string bytes = BuildPack({{{{"a.txt", "AAA"}, {"b.txt", "BBB"}}}});
  WriteFile(pack, bytes);
  const std::string first = temp / "out/data/TXT/0000_a.txt";
  WriteFile(first, "new");
  // Named as Linux names it; a file of that name exists only where the system can hold it.
  const std::string second = temp / "out/data/TXT/0001_b?.txt";
  if (!kWindowsNamesHere) WriteFile(second, "NEW");
  const std::string log_path = temp / "out/result.log";
  SaveStringList(log_path, {"#Format: WGA", "#Source: " + pack, first, second});
  session.Inputs.TargetDir = temp / "out";
  const std::string error = ErrorOf([&] { Run(jkLog, {log_path}); });
  if (kWindowsNamesHere) {
    EXPECT_NE(error.find("line 4: the entry record 1 of the pack " + pack), std::string::npos)
        << error;
    EXPECT_EQ(ReadFile(pack), bytes);
  } else {
    EXPECT_EQ(error, "");
    EXPECT_EQ(ReadFile(pack), BuildPack({{{{"a.txt", "new"}, {"b.txt", "NEW"}}}}));
  }
}

// The names record: an unknown rule refuses the log before anything is put back; other
// "#Target" lines are ignored, as they always were.
TEST_F(PackNameRoundTripTest, TheNamesRecordOfTheLog) {
  const std::string pack = temp / "game/data.wga";
  const std::string bytes = BuildPack({{{{"a.txt", "AAA"}}}});
  WriteFile(pack, bytes);
  const std::string file = temp / "out/data/TXT/0000_a.txt";
  WriteFile(file, "new");
  const std::string log_path = temp / "out/result.log";
  struct Case {
    std::string record;
    std::string error;  // empty: put back
  };
  const Case cases[] = {
      {WindowsNamesLine(), ""},
      {"#Target names: %XX ", ""},
      {"#Target anything else", ""},
      {"#Target names: +XX",
       log_path + ", line 2: the names of the next section were made by the rule \"+XX\", "
                  "which this program does not know"},
      {"#Target names:", log_path + ", line 2: the names of the next section were made by the "
                                    "rule \"\", which this program does not know"},
  };
  session.Inputs.TargetDir = temp / "out";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    WriteFile(pack, bytes);
    SaveStringList(log_path, {"#Format: WGA", c.record, "#Source: " + pack, file});
    const std::string error = ErrorOf([&] { Run(jkLog, {log_path}); });
    EXPECT_EQ(error, c.error);
    if (c.error.empty()) {
      EXPECT_EQ(ReadFile(pack), BuildPack({{{{"a.txt", "new"}}}}));
    } else {
      EXPECT_EQ(ReadFile(pack), bytes);
    }
  }
}

// Two packs whose folders meet refuse the run before its first write, as ever; a pack whose
// name looks like another's mapping gets a folder of its own.
TEST_F(PackNameRoundTripTest, MappedFoldersMeetOnlyWhenTheirNamesDo) {
  struct Case {
    std::string first;
    std::string second;
    std::string first_folder;  // empty: the two meet
    std::string second_folder;
  };
  const Case cases[] = {
      {"x/con.wga", "y/con.wga", "", ""},
      {"x/con.wga", "y/%63on.wga", "%63on", "%2563on"},
      {"x/what?.wga", "y/what%3F.wga", "what%3F", "what%253F"},
  };
  session.Inputs.TargetDir = temp / "out";
  session.Inputs.WindowsNames = true;
  for (const Case& c : cases) {
    if (kWindowsNamesHere && !NameProblemOnWindows(FileNamePart(c.first)).empty()) continue;
    SCOPED_TRACE(c.first + " " + c.second);
    test::RemoveTree(temp / "out");
    const std::string first = temp / ("game/" + c.first);
    const std::string second = temp / ("game/" + c.second);
    WriteFile(first, BuildPack({{{{"a.txt", "1"}}}}));
    WriteFile(second, BuildPack({{{{"a.txt", "2"}}}}));
    const std::string error = ErrorOf([&] { Run(jkDataPack, {first, second}); });
    if (c.first_folder.empty()) {
      // The check sees the mapped names.
      EXPECT_NE(error.find("Two job items would write the same file " +
                           temp / "out/%63on/TXT/0000_a.txt"),
                std::string::npos)
          << error;
      EXPECT_FALSE(fs::exists(temp.path() / "out/%63on"));
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ReadFile(temp / ("out/" + c.first_folder + "/TXT/0000_a.txt")), "1");
      EXPECT_EQ(ReadFile(temp / ("out/" + c.second_folder + "/TXT/0000_a.txt")), "2");
    }
  }
}

}  // namespace
}  // namespace quorrin
