#pragma once
// A session with a fake front end and a temporary game and output directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/JobSession.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {

class PackTest : public ::testing::Test {
 protected:
  PackTest() {
    session.Inputs.TargetDir = temp / "out";
    std::filesystem::create_directories(session.Inputs.TargetDir);
  }

  std::string WritePack(const std::string& name, const std::string& bytes) {
    const std::string path = temp / ("game/" + name);
    WriteFile(path, bytes);
    return path;
  }

  std::string Out(const std::string& rel) const {
    return test::PathBelow(session.Inputs.TargetDir, rel);
  }

  // Every regular file below the output directory.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> files;
    for (const auto& item : std::filesystem::recursive_directory_iterator(session.Inputs.TargetDir))
      if (item.is_regular_file()) files.push_back(item.path().string());
    return files;
  }

  TempDir temp;
  FakeStatus status;
  JobSession session{status};
};

}  // namespace quorrin::test
