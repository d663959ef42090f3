#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/TestSupport.h"
#include "support/TgaBytes.h"

namespace quorrin::cli {
namespace {

using test::CliResult;

using test::ReadFile;
using test::TempDir;
using test::TgaFooterBytes;
using test::TgaHeaderBytes;
using test::WriteFile;

// Built without Qt, the program has no image module to convert with.
#ifdef QUORRIN_NO_TGA_MODULE
#define QUORRIN_REQUIRE_TGA_MODULE() GTEST_SKIP() << "built without the image module (no Qt)"
#else
#define QUORRIN_REQUIRE_TGA_MODULE() static_cast<void>(0)
#endif

void SetModuleVariable(const std::string& value) {
#ifdef _WIN32
  _putenv_s("QUORRIN_TGA_MODULE", value.c_str());  // an empty value removes it
#else
  if (value.empty()) {
    unsetenv("QUORRIN_TGA_MODULE");
  } else {
    setenv("QUORRIN_TGA_MODULE", value.c_str(), 1);
  }
#endif
}

CliResult Cli(std::vector<std::string> args) {
  return test::RunCliArgs(std::move(args));
}

// One 2 x 1 picture at 32 bits, bottom row first: B, G, R, A per pixel.
const std::string kPixels = std::string("\x08\x10\x18\xFF\x20\x28\x30\x40", 8);

std::string InputFile(const TempDir& dir) {
  const std::string path = dir / "in.tga";
  WriteFile(path, TgaHeaderBytes({2, 1, 32, 8}) + kPixels + TgaFooterBytes());
  return path;
}

TEST(TgaCommandTest, WithoutOptionsCopiesTheImageByteForByte) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  const std::string in = InputFile(dir);
  const CliResult result = Cli({"tga", in, dir / "out.tga"});
  EXPECT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(ReadFile(dir / "out.tga"), ReadFile(in));
}

TEST(TgaCommandTest, DepthIsChangedBeforeRedAndBlueAreSwapped) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  const CliResult result =
      Cli({"tga", InputFile(dir), dir / "out.tga", "--depth", "24", "--swap-rb"});
  EXPECT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(ReadFile(dir / "out.tga"), TgaHeaderBytes({2, 1, 24, 8}) +
                                           std::string("\x18\x10\x08\x30\x28\x20", 6) +
                                           TgaFooterBytes());
}

TEST(TgaCommandTest, SwapOnlyKeepsTheDepth) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  const CliResult result = Cli({"tga", InputFile(dir), dir / "out.tga", "--swap-rb"});
  EXPECT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(ReadFile(dir / "out.tga"), TgaHeaderBytes({2, 1, 32, 8}) +
                                           std::string("\x18\x10\x08\xFF\x30\x28\x20\x40", 8) +
                                           TgaFooterBytes());
}

TEST(TgaCommandTest, FailuresGoToStandardErrorWithStatusOne) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  const std::string in = InputFile(dir);
  WriteFile(dir / "rle.tga", TgaHeaderBytes({2, 1, 32, 8, 10}) + kPixels);
  WriteFile(dir / "notes.tga", "Some notes of a translator, saved with the wrong name.\n");
  std::string deep = dir / "in";
  while (deep.size() < 5000) deep += "/folder";
  deep += "/in.tga";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const auto because = [](std::errc reason) {
    return ": " + std::make_error_code(reason).message() + ".";
  };
  const std::vector<Case> cases = {
      {{"tga", dir / "missing.tga", dir / "out.tga"},
       "Cannot open file " + (dir / "missing.tga") + because(std::errc::no_such_file_or_directory)},
      {{"tga", dir / "rle.tga", dir / "out.tga"},
       "Run-length compressed TGA images are not supported: " + (dir / "rle.tga")},
      {{"tga", in, dir / "out.tga", "--depth", "8"}, "Unsupported TGA colour depth 8"},
      {{"tga", in, dir / "no-dir/out.tga"},
       "Cannot create file " + (dir / "no-dir/out.tga") +
           because(std::errc::no_such_file_or_directory)},
      {{"tga", dir / "notes.tga", dir / "out.tga"}, (dir / "notes.tga") + " is not a TGA image"},
      // The image module hands its message over whole, however long.
      {{"tga", deep, dir / "out.tga"},
       "Cannot open file " + deep + because(std::errc::filename_too_long)},
  };
  for (const Case& c : cases) {
    const CliResult result = Cli(c.args);
    EXPECT_EQ(result.status, kExitFailed) << c.message;
    EXPECT_EQ(result.err, c.message + "\n");
    EXPECT_EQ(result.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.tga"));
}

// The conversion lives in a module of its own, loaded only by this command: one that cannot be
// loaded is an error naming it, and nothing is written.
TEST(TgaCommandTest, AnImageModuleThatCannotBeLoadedIsNamed) {
  TempDir dir;
  WriteFile(dir / "not-a-module.so", "not a library");
  for (const std::string& module : {dir / "missing.so", dir / "not-a-module.so"}) {
    SetModuleVariable(module);
    const CliResult result = Cli({"tga", InputFile(dir), dir / "out.tga"});
    SetModuleVariable("");
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.err.rfind("Cannot load the image module " + module + ": ", 0), 0u)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tga"));
  }
}

TEST(TgaCommandTest, MissingArgumentsAreUsageErrors) {
  TempDir dir;
  EXPECT_EQ(Cli({"tga", InputFile(dir)}).status, kExitUsage);
  EXPECT_EQ(Cli({"tga", InputFile(dir), dir / "out.tga", "--depth", "70000"}).status, kExitUsage);
  EXPECT_EQ(Cli({"tga", InputFile(dir), dir / "out.tga", "--depth", "x"}).status, kExitUsage);
}

// A depth whose low 8 bits are 0 would write an image without pixels; the error names the
// option and nothing is written.
TEST(TgaCommandTest, DepthOptionErrorsNameTheOption) {
  TempDir dir;
  struct Case {
    std::string value;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"0", "--depth: 0 would leave the image without pixels"},
      {"256", "--depth: 256 would leave the image without pixels"},
      {"x", "--depth: x is not a number"},
      {"70000", "--depth: 70000 is not between 1 and 65535"},
      {"-3", "--depth: -3 is not between 1 and 65535"},
  };
  for (const Case& c : cases) {
    const CliResult result = Cli({"tga", InputFile(dir), dir / "out.tga", "--depth", c.value});
    EXPECT_EQ(result.status, kExitUsage) << c.value;
    EXPECT_EQ(result.err.rfind(c.message, 0), 0u) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.tga")) << c.value;
  }
}

}  // namespace
}  // namespace quorrin::cli
