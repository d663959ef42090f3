#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRunner.h"
#include "support/PilReader.h"
#include "support/TestSupport.h"
#include "support/Tga16Picture.h"
#include "support/TgaBytes.h"

namespace quorrin::cli {
namespace {

using test::CliResult;

using test::PatternBytes;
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
  // At 24 bits the descriptor counts no attribute bits; the origin bits stay.
  EXPECT_EQ(ReadFile(dir / "out.tga"), TgaHeaderBytes({2, 1, 24, 0}) +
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
      {{"tga", in, dir / "out.tga", "--depth", "8"},
       "Unsupported TGA colour depth 8 given with --depth 8 (give 15, 16, 24 or 32): " + in},
      {{"tga", in, dir / "out.tga", "--depth", "264", "--swap-rb"},
       "Unsupported TGA colour depth 8 given with --depth 264 (give 15, 16, 24 or 32): " + in},
      {{"tga", in, dir / "out.tga", "--depth", "17"},
       "Unsupported TGA colour depth 17 given with --depth 17 (give 15, 16, 24 or 32): " + in},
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

class TgaPilTest : public ::testing::TestWithParam<test::Orientation> {};

// Standard 16-bit pictures (5-5-5 with an attribute bit) in each orientation: converted to 24
// bits they show PIL's colours of the original; with red and blue exchanged, PIL's colours
// exchanged, the attribute bits kept.
TEST_P(TgaPilTest, ConvertedPicturesShowPilsColours) {
  QUORRIN_REQUIRE_TGA_MODULE();
  QUORRIN_REQUIRE_PIL();
  TempDir dir;
  const std::string in = dir / "in.tga";
  WriteFile(in, test::Picture555File(GetParam()));
  const test::PilPicture original = test::ReadWithPil(in);
  ASSERT_EQ(original.width, test::kPictureWidth) << "PIL did not read the file";
  ASSERT_EQ(test::FiveBits(original.rgb), test::Picture555Rgb(false));

  CliResult result = Cli({"tga", in, dir / "24.tga", "--depth", "24"});
  ASSERT_EQ(result.status, kExitOk) << result.err;
  const test::PilPicture deep = test::ReadWithPil(dir / "24.tga");
  EXPECT_EQ(deep.width, test::kPictureWidth);
  EXPECT_EQ(test::FiveBits(deep.rgb), test::FiveBits(original.rgb));

  result = Cli({"tga", in, dir / "swapped.tga", "--swap-rb"});
  ASSERT_EQ(result.status, kExitOk) << result.err;
  EXPECT_EQ(test::FiveBits(test::ReadWithPil(dir / "swapped.tga").rgb), test::Picture555Rgb(true));
  const std::string swapped = ReadFile(dir / "swapped.tga");
  const std::string bytes = ReadFile(in);
  ASSERT_EQ(swapped.size(), bytes.size());
  for (std::size_t i = 19; i < bytes.size(); i += 2)
    EXPECT_EQ(swapped[i] & 0x80, bytes[i] & 0x80) << "attribute bit in byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Orientations, TgaPilTest, ::testing::ValuesIn(test::kOrientations),
                         [](const auto& info) { return std::string(info.param.name); });

// --rgb565 reads and writes 16-bit pixels as 5-6-5, as before; without it they are 5-5-5.
TEST(TgaCommandTest, Rgb565OptionReadsSixteenBitsAsFiveSixFive) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  // 0x7C1F: 5-5-5 red 31, green 0, blue 31; 5-6-5 red 15, green 32, blue 31.
  const std::string in = dir / "in.tga";
  WriteFile(in, TgaHeaderBytes({1, 1, 16, 32}) + std::string("\x1F\x7C", 2));
  // One 24-bit pixel of red 8, green 20, blue 24: 5-6-5 0x08A3, 5-5-5 0x8443 (opaque).
  const std::string in24 = dir / "in24.tga";
  WriteFile(in24, TgaHeaderBytes({1, 1, 24, 32}) + std::string("\x18\x14\x08", 3));
  struct Case {
    std::vector<std::string> args;
    std::string output;
  };
  const std::vector<Case> cases = {
      {{"tga", in, "OUT", "--depth", "24", "--rgb565"},
       TgaHeaderBytes({1, 1, 24, 32}) + std::string("\xFF\x82\x7B", 3)},
      {{"tga", in, "OUT", "--depth", "24"},
       TgaHeaderBytes({1, 1, 24, 32}) + std::string("\xFF\x00\xFF", 3)},
      {{"tga", in, "OUT", "--swap-rb", "--rgb565"},
       TgaHeaderBytes({1, 1, 16, 32}) + std::string("\x0F\xFC", 2)},
      {{"tga", in, "OUT", "--swap-rb"},
       TgaHeaderBytes({1, 1, 16, 32}) + std::string("\x1F\x7C", 2)},
      {{"tga", in24, "OUT", "--depth", "16", "--rgb565"},
       TgaHeaderBytes({1, 1, 16, 32}) + std::string("\xA3\x08", 2)},
      {{"tga", in24, "OUT", "--depth", "16"},
       TgaHeaderBytes({1, 1, 16, 33}) + std::string("\x43\x84", 2)},
  };
  for (Case c : cases) {
    const std::string out = dir / "out.tga";
    c.args[2] = out;
    const CliResult result = Cli(c.args);
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(ReadFile(out), c.output) << c.args.back();
  }
}

// The descriptor's attribute bits follow the new depth; its origin bits stay.
TEST(TgaCommandTest, DepthChangeSetsTheAttributeBits) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  struct Case {
    int depth;
    int descriptor;
    std::vector<std::string> options;
    int expected;
  };
  const std::vector<Case> cases = {
      {32, 0x08, {"--depth", "24"}, 0x00}, {32, 0x28, {"--depth", "24"}, 0x20},
      {24, 0x00, {"--depth", "32"}, 0x08}, {24, 0x30, {"--depth", "32"}, 0x38},
      {24, 0x20, {"--depth", "16"}, 0x21}, {32, 0x18, {"--depth", "16", "--rgb565"}, 0x10},
      {32, 0x28, {"--depth", "16"}, 0x21}, {16, 0x01, {"--depth", "15"}, 0x00},
      {16, 0x21, {"--depth", "32"}, 0x28},
  };
  for (const Case& c : cases) {
    const std::string in = dir / "in.tga";
    WriteFile(in, TgaHeaderBytes({2, 1, c.depth, c.descriptor}) +
                      PatternBytes(2 * static_cast<std::size_t>((c.depth + 7) / 8)));
    std::vector<std::string> args = {"tga", in, dir / "out.tga"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = Cli(args);
    ASSERT_EQ(result.status, kExitOk) << result.err;
    EXPECT_EQ(ReadFile(dir / "out.tga")[17], static_cast<char>(c.expected))
        << c.depth << " bits, descriptor " << c.descriptor << ", " << c.options.back();
  }
}

// A file that holds fewer bytes than its header announces is refused, whatever the options,
// and nothing is written: no black rows in a game's picture.
TEST(TgaCommandTest, FileCutShortIsRefusedNamingIt) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  struct Case {
    std::string name;
    std::string bytes;
    std::string message;
  };
  const std::string pixels = PatternBytes(2 * 2 * 4);
  const std::vector<Case> cases = {
      {"header only", TgaHeaderBytes({875, 842, 16, 0}),
       "TGA image cut short: 875 x 842 pixels at 16 bits need 1473500 bytes after the header, "
       "the file has 0: "},
      {"half the rows", TgaHeaderBytes({2, 2, 32, 8}) + pixels.substr(0, 8),
       "TGA image cut short: 2 x 2 pixels at 32 bits need 16 bytes after the header, the file "
       "has 8: "},
      {"a byte short", TgaHeaderBytes({2, 2, 32, 8}) + pixels.substr(0, 15),
       "TGA image cut short: 2 x 2 pixels at 32 bits need 16 bytes after the header, the file "
       "has 15: "},
      // Run-length compressed images are refused as a whole, cut short or not.
      {"run-length, cut short", TgaHeaderBytes({4, 4, 32, 8, 10}) + std::string("\x83\x01\x02", 3),
       "Run-length compressed TGA images are not supported: "},
  };
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--swap-rb"}, {"--depth", "24"}}) {
    for (const Case& c : cases) {
      const std::string in = dir / "cut.tga";
      WriteFile(in, c.bytes);
      std::vector<std::string> args = {"tga", in, dir / "out.tga"};
      args.insert(args.end(), options.begin(), options.end());
      const CliResult result = Cli(args);
      EXPECT_EQ(result.status, kExitFailed) << c.name;
      EXPECT_EQ(result.err, c.message + in + "\n") << c.name;
      EXPECT_FALSE(std::filesystem::exists(dir / "out.tga")) << c.name;
      EXPECT_EQ(ReadFile(in), c.bytes) << c.name;
    }
  }
}

// The file keeps its layout: without the TGA 2.0 footer it gets none (a game's picture keeps
// fitting its pack entry), with one it keeps it and the areas before it, byte for byte. A new
// depth moves the footer's and the areas' offsets with the end of the rows.
TEST(TgaCommandTest, FooterIsKeptOrLeftOutAsItCame) {
  QUORRIN_REQUIRE_TGA_MODULE();
  TempDir dir;
  const std::string rows = TgaHeaderBytes({2, 2, 24, 8}) + PatternBytes(12);
  // An extension area (author "Ann", a postage stamp and a scan line table after it) and a
  // footer pointing at it, after rows ending at byte 30.
  auto areas = [&](std::uint32_t end, bool moved) {
    std::string extension = test::TgaExtensionArea("Ann");
    test::PutLong(extension, 482, end + 495);              // colour correction table
    if (!moved) test::PutLong(extension, 486, end + 495);  // postage stamp, of the old depth
    if (!moved) test::PutLong(extension, 490, end + 495);  // scan line table, of the old rows
    return extension + std::string(8, 'T') + TgaFooterBytes(end);
  };
  struct Case {
    std::string name;
    std::string in;
    std::vector<std::string> options;
    std::string out;
  };
  const std::vector<Case> cases = {
      {"no footer", rows, {}, rows},
      {"no footer, swapped", rows, {"--swap-rb"}, {}},
      {"areas and footer", rows + areas(30, false), {}, rows + areas(30, false)},
      {"other bytes after the rows", rows + "entry padding", {}, rows + "entry padding"},
      {"no footer, new depth", rows, {"--depth", "32"}, {}},
      {"areas and footer, new depth", rows + areas(30, false), {"--depth", "32"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = dir / "in.tga";
    WriteFile(in, c.in);
    std::vector<std::string> args = {"tga", in, dir / "out.tga"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const CliResult result = Cli(args);
    ASSERT_EQ(result.status, kExitOk) << result.err;
    const std::string out = ReadFile(dir / "out.tga");
    if (!c.out.empty()) {
      EXPECT_EQ(out, c.out);
    }
    const bool deeper = !c.options.empty() && c.options[0] == "--depth";
    const std::size_t rows_end = deeper ? 34 : 30;  // four pixels a byte larger at 32 bits
    ASSERT_GE(out.size(), rows_end);
    EXPECT_EQ(out.substr(rows_end), deeper && c.in.size() > 30 ? areas(34, true) : c.in.substr(30));
  }
}

}  // namespace
}  // namespace quorrin::cli
