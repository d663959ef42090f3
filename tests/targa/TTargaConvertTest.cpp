// ConvertFile streams the rows through a small buffer; the file it writes and the errors it
// raises must be those of the whole image loaded, changed and saved.
#include "TTarga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/Errors.h"
#include "support/FileSizeLimit.h"
#include "support/TestFiles.h"
#include "support/TgaBytes.h"

namespace quorrin {
namespace {

using test::PatternBytes;
using test::ReadFile;
using test::TempDir;
using test::TgaFooterBytes;
using test::TgaHeader;
using test::TgaHeaderBytes;
using test::WriteFile;

// What a run left: the output's bytes, or the error's message and whether an output exists.
struct Outcome {
  std::string bytes;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

std::string Describe(const Outcome& outcome) {
  if (!outcome.error.empty()) return "error: " + outcome.error;
  return std::to_string(outcome.bytes.size()) + " bytes";
}

template <typename Run>
Outcome OutcomeOf(Run run, const std::string& output) {
  Outcome outcome;
  try {
    run();
  } catch (const Error& e) {
    outcome.error = e.what();
    if (std::filesystem::is_regular_file(output)) outcome.error += " (and an output was written)";
    return outcome;
  }
  outcome.bytes = ReadFile(output);
  return outcome;
}

// The image in memory: loaded, its depth changed with the picture carried over, red and blue
// exchanged, saved.
Outcome WholeImage(const std::string& input, const std::string& output,
                   const tga::Conversion& conversion) {
  return OutcomeOf(
      [&] {
        TTarga targa;
        targa.SetLayout16(conversion.layout);
        targa.LoadFromFile(input);
        if (conversion.depth) {
          targa.ResetImage = true;
          targa.SetDepth(*conversion.depth);
        }
        if (conversion.swap_rb) targa.ReverseColors();
        targa.SaveToFile(output);
      },
      output);
}

Outcome Streamed(const std::string& input, const std::string& output,
                 const tga::Conversion& conversion, std::size_t buffer_bytes) {
  return OutcomeOf([&] { tga::ConvertFile(input, output, conversion, buffer_bytes); }, output);
}

std::string WithId(TgaHeader header, const std::string& id) {
  header.id_length = static_cast<int>(id.size());
  return TgaHeaderBytes(header) + id;
}

struct InputCase {
  std::string name;
  std::string bytes;
};

// A TGA 2.0 footer pointing at an extension area and a developer directory of one field,
// which follow rows ending at pixels_end.
std::string AreasAndFooter(std::size_t pixels_end) {
  std::string extension = test::TgaExtensionArea("Ann");
  const auto field = static_cast<std::uint32_t>(pixels_end + extension.size());
  test::PutLong(extension, 486, static_cast<std::uint32_t>(pixels_end + 10));  // a postage stamp
  std::string developer = std::string("field") + std::string(12, '\0');
  developer[5] = 1;  // one tag, number 7, pointing at "field"
  developer[7] = 7;
  test::PutLong(developer, 9, field);
  test::PutLong(developer, 13, 5);
  return extension + developer + TgaFooterBytes(static_cast<std::uint32_t>(pixels_end), field + 5);
}

// Every kind of input: each depth, every orientation, widths whose rows the image pads, ID
// fields, footers and the areas before them, files that end early, and files that are refused.
std::vector<InputCase> Inputs() {
  std::vector<InputCase> inputs;
  for (int depth : {15, 16, 24, 32}) {
    for (int descriptor : {8, 17, 32, 57}) {
      const std::string shape =
          std::to_string(depth) + "bits_descriptor" + std::to_string(descriptor);
      const std::size_t row = 5 * static_cast<std::size_t>(TTarga::BytesPerPixel(depth));
      const std::string pixels = PatternBytes(7 * row, depth + descriptor);
      const std::string header = TgaHeaderBytes({5, 7, depth, descriptor});
      inputs.push_back({shape, header + pixels + TgaFooterBytes()});
      inputs.push_back({shape + "_without_footer", header + pixels});
      inputs.push_back(
          {shape + "_with_areas", header + pixels + AreasAndFooter(18 + pixels.size())});
      inputs.push_back({shape + "_ending_in_a_row", header + pixels.substr(0, 3 * row + 3)});
      inputs.push_back({shape + "_ending_after_a_row", header + pixels.substr(0, 4 * row)});
      inputs.push_back({shape + "_without_rows", header});
    }
  }
  inputs.push_back({"with_id", WithId({3, 4, 24, 32}, "an id") + PatternBytes(36)});
  inputs.push_back({"with_cut_id", WithId({3, 4, 24, 8}, "an id").substr(0, 20)});
  inputs.push_back({"depth0", TgaHeaderBytes({4, 3, 0, 32}) + PatternBytes(20)});
  inputs.push_back({"no_width", TgaHeaderBytes({0, 3, 32, 32}) + PatternBytes(20)});
  inputs.push_back({"no_height", TgaHeaderBytes({3, 0, 16, 8}) + PatternBytes(20)});
  inputs.push_back({"wide_rows", TgaHeaderBytes({1000, 3, 32, 8}) + PatternBytes(12000)});
  // More rows than one default buffer holds, the last buffer only part full.
  inputs.push_back(
      {"more_than_a_buffer", TgaHeaderBytes({301, 300, 24, 32}) + PatternBytes(301 * 300 * 3)});
  inputs.push_back({"short_header", TgaHeaderBytes({2, 2, 32, 32}).substr(0, 10)});
  inputs.push_back({"run_length", TgaHeaderBytes({2, 2, 32, 32, 10}) + PatternBytes(16)});
  inputs.push_back({"colour_mapped", TgaHeaderBytes({2, 2, 8, 32, 1, 1}) + PatternBytes(16)});
  inputs.push_back({"unsupported_depth", TgaHeaderBytes({2, 2, 8, 32}) + PatternBytes(16)});
  inputs.push_back({"too_large", TgaHeaderBytes({8192, 8193, 32, 32}) + PatternBytes(16)});
  inputs.push_back({"text", "Notes of a translator, saved with the wrong name.\n"});
  return inputs;
}

struct OptionCase {
  std::string name;
  tga::Conversion conversion;
};

std::vector<OptionCase> Options() {
  const tga::Layout16 games = tga::Layout16::kR5G6B5;
  std::vector<OptionCase> options = {
      {"copy", {}}, {"swap", {std::nullopt, true}}, {"swap_565", {std::nullopt, true, games}}};
  // 0x118 keeps its low byte, 24; 0x100 is depth 0, which writes no pixel bytes; 8 is refused.
  for (int depth : {15, 16, 24, 32, 0x118, 0x100, 8}) {
    for (bool swap : {false, true}) {
      options.push_back({"depth" + std::to_string(depth) + (swap ? "_swap" : ""),
                         {static_cast<std::uint16_t>(depth), swap}});
    }
  }
  for (int depth : {16, 24})
    options.push_back({"depth" + std::to_string(depth) + "_565",
                       {static_cast<std::uint16_t>(depth), false, games}});
  return options;
}

// 16 bits: 5-6-5, the one 16-bit layout Qt has with all its bits.
QImage::Format FormatOf(int depth) {
  switch (depth) {
    case 15:
      return QImage::Format_RGB555;
    case 16:
      return QImage::Format_RGB16;
    case 24:
      return QImage::Format_BGR888;
    default:
      return QImage::Format_RGB32;
  }
}

// Every colour of 15 and 16 bits (bit 15 set and clear), and a million colours of 24 and of 32
// bits (with alpha bytes that vary) in which every channel takes every value: the module's
// conversion gives Qt's bytes. 16 bits of 5-5-5 are Qt's 15 bits with the attribute bit set
// (Qt has no such format); 16 bits of 5-6-5 are Qt's RGB16.
TEST(TTargaConvertTest, PixelConversionIsQtsForEveryColour) {
  for (const tga::Layout16 layout : {tga::Layout16::kR5G6B5, tga::Layout16::kA1R5G5B5}) {
    const bool five55 = layout == tga::Layout16::kA1R5G5B5;
    auto format = [&](int depth) {
      return depth == 16 && five55 ? QImage::Format_RGB555 : FormatOf(depth);
    };
    for (int from : {15, 16, 24, 32}) {
      const int width = from <= 16 ? 256 : 1024;
      const std::size_t pixels = static_cast<std::size_t>(width) * width;
      const auto size = static_cast<std::size_t>(TTarga::BytesPerPixel(from));
      std::vector<std::uint8_t> source(pixels * size);
      for (std::size_t i = 0; i < pixels; ++i) {
        const auto colour = static_cast<std::uint32_t>(from <= 16 ? i : i * 17 % (1 << 24));
        const std::uint32_t value =
            colour | (from == 32 ? static_cast<std::uint32_t>(i * 37 % 251) << 24 : 0);
        for (std::size_t byte = 0; byte < size; ++byte)
          source[i * size + byte] = static_cast<std::uint8_t>(value >> (8 * byte));
      }
      const QImage image(source.data(), width, width, static_cast<qsizetype>(width * size),
                         format(from));
      for (int to : {15, 16, 24, 32}) {
        if (to == from) continue;
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " bits" +
                     (five55 ? ", 5-5-5" : ", 5-6-5"));
        const QImage converted = image.convertToFormat(format(to));
        const auto to_size = static_cast<std::size_t>(TTarga::BytesPerPixel(to));
        std::vector<std::uint8_t> expected(pixels * to_size);
        for (int row = 0; row < width; ++row)
          std::memcpy(expected.data() + row * width * to_size, converted.constScanLine(row),
                      width * to_size);
        // The top bit of 15-bit pixels is clear; that of 5-5-5 pixels, their attribute, opaque.
        for (std::size_t i = 1; to <= 16 && i < expected.size(); i += 2) {
          if (to == 15) expected[i] &= 0x7F;
          if (to == 16 && five55) expected[i] |= 0x80;
        }
        std::vector<std::uint8_t> got(pixels * to_size);
        tga::ConvertPixels(source.data(), from, got.data(), to, pixels, layout);
        const auto [at, _] = std::mismatch(got.begin(), got.end(), expected.begin());
        EXPECT_EQ(at, got.end()) << "first difference in pixel "
                                 << (at - got.begin()) / static_cast<std::ptrdiff_t>(to_size);
      }
    }
  }
}

TEST(TTargaConvertTest, StreamedFileIsTheWholeImagePathsForEveryInputAndOption) {
  TempDir dir;
  const std::string input = dir / "in.tga";
  const std::string whole = dir / "whole.tga";
  const std::string streamed = dir / "streamed.tga";
  // One row at a time, three rows at a time, and the default buffer.
  const std::size_t buffers[] = {1, 3 * 5 * 4, tga::kConvertBuffer};
  int converted = 0;
  for (const InputCase& in : Inputs()) {
    WriteFile(input, in.bytes);
    for (const OptionCase& option : Options()) {
      std::filesystem::remove(whole);
      const Outcome expected = WholeImage(input, whole, option.conversion);
      if (expected.error.empty()) ++converted;
      for (std::size_t buffer : buffers) {
        SCOPED_TRACE(in.name + ", " + option.name + ", buffer " + std::to_string(buffer));
        std::filesystem::remove(streamed);
        const Outcome got = Streamed(input, streamed, option.conversion, buffer);
        EXPECT_EQ(got, expected) << Describe(got) << " instead of " << Describe(expected);
      }
    }
    EXPECT_EQ(ReadFile(input), in.bytes) << in.name;
  }
  // The table must hold conversions that succeed, not only errors.
  EXPECT_GT(converted, 400);
}

TEST(TTargaConvertTest, ErrorsNameTheFiles) {
  TempDir dir;
  WriteFile(dir / "in.tga", TgaHeaderBytes({2, 2, 16, 32}) + PatternBytes(8));
  // All its rows, zeros the file system need not store.
  WriteFile(dir / "huge16.tga", TgaHeaderBytes({8192, 8193, 16, 32}));
  std::filesystem::resize_file(dir / "huge16.tga", 18 + 8192ull * 8193 * 2);
  struct Case {
    std::string input;
    std::string output;
    tga::Conversion conversion;
    std::string message;
    std::optional<std::errc> reason;  // the system's reason after the message, if any
  };
  const std::vector<Case> cases = {
      {dir / "missing.tga",
       dir / "out.tga",
       {},
       "Cannot open file " + (dir / "missing.tga"),
       std::errc::no_such_file_or_directory},
      {dir / "in.tga",
       dir / "no-dir/out.tga",
       {},
       "Cannot create file " + (dir / "no-dir/out.tga"),
       std::errc::no_such_file_or_directory},
      {dir / "in.tga",
       dir.path().string(),
       {},
       "Cannot create file " + dir.path().string(),
       std::errc::is_a_directory},
      // Half a gigabyte at 32 bits: refused before anything is written.
      {dir / "huge16.tga",
       dir / "out.tga",
       {32, false},
       "TGA image too large: 8192 x 8193 pixels at 32 bits",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome got = Streamed(c.input, c.output, c.conversion, tga::kConvertBuffer);
    if (c.reason) {
      EXPECT_TRUE(test::IsFailureText(got.error, c.message, *c.reason)) << got.error;
    } else {
      EXPECT_EQ(got.error, c.message);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "out.tga"));
}

// A disk that fills half-way: the old output stays whole, even when it is the input itself,
// and no part of the new one is left beside it.
TEST(TTargaConvertTest, WriteFailureLeavesTheOldOutputWhole) {
  TempDir dir;
  const std::string input = dir / "in.tga";
  const std::string output = dir / "out.tga";
  const std::string in_bytes =
      TgaHeaderBytes({64, 64, 32, 8}) + PatternBytes(64 * 64 * 4) + TgaFooterBytes();
  const std::string old_output = "an older output";
  for (const std::string& target : {output, input}) {
    SCOPED_TRACE(target);
    WriteFile(input, in_bytes);
    WriteFile(output, old_output);
    std::string message;
    {
      test::FileSizeLimit limit(8192);
      QUORRIN_REQUIRE_FILE_SIZE_LIMIT(limit);
      try {
        tga::ConvertFile(input, target, {std::nullopt, true}, 1024);
      } catch (const Error& e) {
        message = e.what();
      }
    }
    EXPECT_TRUE(
        test::IsFailureText(message, "Stream write error: " + target, std::errc::file_too_large))
        << message;
    EXPECT_EQ(ReadFile(input), in_bytes);
    EXPECT_EQ(ReadFile(output), old_output);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2);
  }
}

// Converting a file into itself reads it whole before it is replaced.
TEST(TTargaConvertTest, ConvertingOverTheInputReplacesItWhenDone) {
  TempDir dir;
  const std::string path = dir / "image.tga";
  const std::string copy = dir / "copy.tga";
  WriteFile(path, TgaHeaderBytes({40, 30, 24, 8}) + PatternBytes(40 * 30 * 3) + TgaFooterBytes());
  const Outcome expected = WholeImage(path, copy, {16, true});
  ASSERT_EQ(expected.error, "");
  tga::ConvertFile(path, path, {16, true}, 100);
  EXPECT_EQ(ReadFile(path), expected.bytes);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            2);
}

}  // namespace
}  // namespace quorrin
