#pragma once
// A run state with the window's text object settings, a temporary target directory and small
// helpers to write and read text dumps, for the script and text-split handler tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/JobSession.h"
#include "support/TestSupport.h"

namespace quorrin::test {

class TextHandlerTest : public ::testing::Test {
 protected:
  TextHandlerTest() : session(status) {
    session.Inputs.TargetDir = (dir / "out");
    std::filesystem::create_directories(session.Inputs.TargetDir);
    std::filesystem::create_directories(dir / "game");
  }

  // A dump written by a text object with the session's settings.
  void WriteDump(const std::string& path, const std::vector<std::string>& texts) {
    TTextObject writer = session.TextObject;
    writer.FileName = path;
    writer.New(omWrite);
    for (const auto& text : texts) writer.Write(text, nullptr);
  }

  // Every block text of a dump, as the handlers read them.
  std::vector<std::string> ReadDump(const std::string& path) {
    TTextObject reader = session.TextObject;
    reader.FileName = path;
    reader.New(omRead);
    std::vector<std::string> texts;
    for (int i = 0; i < reader.Count; ++i) texts.push_back(reader.Read());
    return texts;
  }

  TempDir dir;
  FakeStatus status;
  JobSession session;
};

}  // namespace quorrin::test
