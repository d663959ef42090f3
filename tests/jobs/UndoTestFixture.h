#pragma once
// A tiny game (a pack and a script), extracted into a target directory, for the undo tests.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <string>

#include "jobs/ProcessingRun.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {

class UndoTest : public ::testing::Test {
 protected:
  UndoTest() {
    pack = temp / "game/data.wga";
    script = temp / "game/talk.txt";
    WriteFile(pack, BuildPack({{{{"a.txt", "AAAAA"}, {"b.txt", "BBB"}, {"c.txt", "CCCC"}}}}));
    WriteFile(script, "#\"Hello\" #\"World\"\r\n");
    target = temp / "out";
    session.Inputs.TargetDir = target;
    Run(jkDataPack, {pack});
    std::filesystem::rename(Out("result.log"), Out("pack.log"));
    Run(jkScript, {script});
    std::filesystem::rename(Out("result.log"), Out("script.log"));
    SaveStringList(Out("game.lst"), {Out("pack.log"), Out("script.log")});
  }

  void Run(TJobKind kind, const StringList& items) {
    session.Inputs.JobKind = kind;
    session.Inputs.JobList = items;
    ProcessRun(session);
  }
  // An insertion run over both logs.
  void Insert() { Run(jkProjectList, {Out("pack.log"), Out("script.log")}); }

  std::string Out(const std::string& rel) const { return test::PathBelow(target, rel); }

  // The edits a translator makes: new texts for the pack's entries and the script's strings.
  void Edit(const std::string& a, const std::string& b, const std::string& hello) {
    WriteFile(Out("data/TXT/0000_a.txt"), a);
    WriteFile(Out("data/TXT/0001_b.txt"), b);
    TTextObject writer = session.TextObject;
    writer.FileName = Out("talk.txt");
    writer.New(omWrite);
    writer.Write(hello, nullptr);
    writer.Write("World", nullptr);
  }

  std::map<std::string, std::string> Game() const {
    return {{pack, ReadFile(pack)}, {script, ReadFile(script)}};
  }

  TempDir temp;
  std::string pack;
  std::string script;
  std::string target;
  FakeStatus status;
  std::atomic<bool> stop{false};  // the front end's Stop
  JobSession session{status, &stop};
};

}  // namespace quorrin::test
