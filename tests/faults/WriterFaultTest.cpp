// Every writer of game files, failed at each of its file operations in turn: the game is left
// as it was, or undo takes it back byte for byte, and the error names the file and the reason.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "common/FaultPlan.h"
#include "jobs/ProcessingRun.h"
#include "jobs/UndoStore.h"
#include "patch/PatchApply.h"
#include "patch/PatchCreate.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

namespace fs = std::filesystem;

using Files = std::map<std::string, std::string>;  // path below the scene -> bytes

// Every regular file below root, by its path relative to root.
Files FilesBelow(const fs::path& root) {
  Files files;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file())
      files[item.path().lexically_relative(root).string()] = ReadFile(item.path().string());
  return files;
}

// A tiny game, its extractions and edits, and a session to drive runs with.
class Scene {
 public:
  Scene() {
    pack = temp / "game/data.wga";
    script = temp / "game/talk.txt";
    split = temp / "game/lang.rsc";
    dump_a = temp / "game/a.txt";
    dump_b = temp / "game/b.txt";
    target = temp / "out";
    patch = temp / "fix.qpatch";
    fs::create_directories(temp / "game");
    NewSession();
  }

  // A session of its own for every run, as a front end starts each run afresh.
  void NewSession() {
    status = std::make_unique<FakeStatus>();
    session = std::make_unique<JobSession>(*status);
    session->Inputs.TargetDir = target;
  }

  void Run(TJobKind kind, const StringList& items, bool grow = false) {
    NewSession();
    session->Inputs.JobKind = kind;
    session->Inputs.JobList = items;
    session->Inputs.GrowPacks = grow;
    ProcessRun(*session);
  }
  void InsertLog() { Run(jkLog, {Out("result.log")}); }

  std::string Out(const std::string& rel) const { return PathBelow(target, rel); }

  void WriteDump(const std::string& path, const std::vector<std::string>& texts) {
    TTextObject writer = session->TextObject;
    writer.FileName = path;
    writer.New(omWrite);
    for (const auto& text : texts) writer.Write(text, nullptr);
  }

  // The game files the scene's writer may change.
  Files Game() const {
    Files game;
    for (const std::string& path : game_files)
      game[path] = fs::exists(path) ? ReadFile(path) : std::string("(missing)");
    return game;
  }

  // Puts every file of the scene back as saved, and nothing else.
  void Restore(const Files& saved) {
    fs::current_path(temp.path());
    for (const auto& item : fs::directory_iterator(temp.path()))
      quorrin::RemoveTree(item.path().string());
    for (const auto& [rel, bytes] : saved) WriteFile((temp.path() / rel).string(), bytes);
  }

  TempDir temp;
  std::string pack, script, split, dump_a, dump_b, target, patch;
  std::vector<std::string> game_files;
  Files original;  // the game before any insertion
  std::unique_ptr<FakeStatus> status;
  std::unique_ptr<JobSession> session;
};

// A pack of three entries and a script, extracted, with edits to put back.
void ExtractPackAndScript(Scene& scene, const std::string& new_a) {
  WriteFile(scene.pack, BuildPack({{{{"a.txt", "AAAAA"}, {"b.txt", "BBB"}, {"c.txt", "CCCC"}}}}));
  WriteFile(scene.script, "#\"Hello\" #\"World\"\r\n");
  scene.game_files = {scene.pack, scene.script};
  scene.Run(jkDataPack, {scene.pack});
  fs::rename(scene.Out("result.log"), scene.Out("pack.log"));
  scene.Run(jkScript, {scene.script});
  fs::rename(scene.Out("result.log"), scene.Out("script.log"));
  WriteFile(scene.Out("data/TXT/0000_a.txt"), new_a);
  WriteFile(scene.Out("data/TXT/0001_b.txt"), "bb");
  scene.WriteDump(scene.Out("talk.txt"), {"Hallo", "Welt"});
  scene.original = scene.Game();
}

// An insertion run over both logs, as a project list names them.
void InsertPackAndScript(Scene& scene, bool grow) {
  scene.Run(jkProjectList, {scene.Out("pack.log"), scene.Out("script.log")}, grow);
}

struct WriterRow {
  const char* name;
  std::function<void(Scene&)> prepare;
  std::function<void(Scene&)> write;
  std::function<void(Scene&)> undo;  // takes back what a failed write left
  // Undo after a failed write gives the game as before the write; for undo itself, the game as
  // before the insertion it was taking back.
  bool undo_gives_original;
};

void UndoTarget(Scene& scene) {
  UndoLastInsertion(scene.target);
}

const WriterRow kWriters[] = {
    {"PackInPlace", [](Scene& s) { ExtractPackAndScript(s, "aaaaa"); },
     [](Scene& s) { InsertPackAndScript(s, false); }, UndoTarget, false},
    {"PackGrow", [](Scene& s) { ExtractPackAndScript(s, "a much longer text for a"); },
     [](Scene& s) { InsertPackAndScript(s, true); }, UndoTarget, false},
    {"ScriptRewrite",
     [](Scene& s) {
       WriteFile(s.script, "#\"Hello\" #\"World\"\r\nset x\r\n#Ann \"Bye\"\r\n");
       s.game_files = {s.script};
       s.Run(jkScript, {s.script});
       s.WriteDump(s.Out("talk.txt"), {"Hallo", "Welt", "Tschuess"});
     },
     [](Scene& s) { s.InsertLog(); }, UndoTarget, false},
    {"TextSplitMerge",
     [](Scene& s) {
       s.WriteDump(s.dump_a, {"Start", "Quit"});
       s.WriteDump(s.dump_b, {"QUIT", "Options"});
       WriteFile(s.split, JoinStringListText({s.dump_a, s.dump_b}));
       s.game_files = {s.dump_a, s.dump_b, s.split};
       s.Run(jkTextSplit, {s.split});
       SaveStringList(s.Out("lang.txt"), {"Los", "Ende", "Optionen"});
     },
     [](Scene& s) { s.InsertLog(); }, UndoTarget, false},
    {"Undo",
     [](Scene& s) {
       ExtractPackAndScript(s, "a longer a");
       InsertPackAndScript(s, true);
     },
     UndoTarget, UndoTarget, true},
    {"PatchApply",
     [](Scene& s) {
       ExtractPackAndScript(s, "a longer a");
       InsertPackAndScript(s, true);
       PatchCreateOptions options;
       options.logs = {s.Out("pack.log"), s.Out("script.log")};
       options.out = s.patch;
       options.title = "Test";
       CreatePatch(options);
       UndoLastInsertion(s.target);
     },
     [](Scene& s) { ApplyPatch(s.patch, s.temp / "game"); },
     [](Scene& s) { UndoLastInsertion(s.temp / "game"); }, false},
};

struct StepRow {
  const char* name;
  FaultStep step;
};

const StepRow kSteps[] = {{"Open", FaultStep::Open},
                          {"Read", FaultStep::Read},
                          {"Write", FaultStep::Write},
                          {"Flush", FaultStep::Flush},
                          {"Sync", FaultStep::Sync}};

class WriterFault : public ::testing::TestWithParam<std::tuple<WriterRow, StepRow>> {};

TEST_P(WriterFault, LeavesTheGameWholeOrUndoable) {
  const WriterRow& writer = std::get<0>(GetParam());
  const FaultStep step = std::get<1>(GetParam()).step;
  Scene scene;
  writer.prepare(scene);
  const Files prepared = FilesBelow(scene.temp.path());
  const Files before = scene.Game();
  const Files after_undo = writer.undo_gives_original ? scene.original : before;
  writer.write(scene);
  const Files written = scene.Game();
  ASSERT_NE(written, before) << "the write changes nothing to fail";

  const std::string reason = std::generic_category().message(EIO);
  std::int64_t nth = 1;
  for (;; ++nth) {
    SCOPED_TRACE("fault at call " + std::to_string(nth));
    scene.Restore(prepared);
    std::string error;
    ArmFault(step, nth);
    try {
      writer.write(scene);
    } catch (const std::exception& e) {
      error = e.what();
    }
    if (!DisarmFault()) {
      EXPECT_EQ(error, "");
      EXPECT_EQ(scene.Game(), written);
      break;
    }
    if (error.empty()) {
      // A failure the writer could do without: the game is whole, one way or the other.
      const Files game = scene.Game();
      EXPECT_TRUE(game == written || game == before);
      continue;
    }
    EXPECT_NE(error.find(scene.temp.str()), std::string::npos) << error;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
    if (scene.Game() != before) {
      writer.undo(scene);
      EXPECT_EQ(scene.Game(), after_undo) << error;
    }
  }
  EXPECT_GT(nth, 1) << "the writer never reached this step";
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WriterFault,
                         ::testing::Combine(::testing::ValuesIn(kWriters),
                                            ::testing::ValuesIn(kSteps)),
                         [](const ::testing::TestParamInfo<WriterFault::ParamType>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace quorrin::test
