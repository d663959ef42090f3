/*
 * Feeds damaged directories to extraction, listing and reinsertion. Each must throw an Error that
 * begins with "Damaged pack <path>: " and names the fault, with no file written, no log line and
 * the pack untouched. Further tests cover names over their length limits, line breaks in entry,
 * pack and output paths, and a negative entry count.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/Errors.h"
#include "handlers/FormatRegistry.h"
#include "handlers/PackFormat.h"
#include "handlers/PackListing.h"
#include "handlers/PackTestFixture.h"

namespace quorrin {
namespace {

using test::BuildPack;
using test::ReadFile;
using test::U32;

struct DamagedPack {
  const char* what;
  std::string bytes;
  const char* problem;  // part of the error text
};

// Zero-fills up to size, so the file is long enough that only the damage named in the case
// remains. For example, Pad(U32(100), 60) gives a 60-byte file whose directory claims 100.
std::string Pad(std::string bytes, std::size_t size) {
  bytes.resize(size, '\0');
  return bytes;
}

std::vector<DamagedPack> DamagedPacks() {
  // These eight bytes put the entry count at offset 12 and the first entry record at 16.
  const std::string group = "TAG!" + U32(0);  // GroupTag, GroupInfoLength 0
  // A good entry record first, so that a pack checked only as it goes would write it.
  const std::string good = U32(5) + "a.tga";
  // In these cases the good record takes 4 + 5 + 8 = 17 bytes from offset 16, so the second record
  // starts at 33. With a directory of 40, seven zero bytes give that record name length 0, so it
  // needs 12 bytes, up to 45. In the last case 0xFFFFFFF0 + 0x20 wraps in 32 bits to 0x10, an
  // offset inside the file, yet a refusal is expected.
  return {
      {"too short for a directory size", "abc", "too short to hold a directory size"},
      {"directory size beyond the file", Pad(U32(100), 60), "directory size 100 is beyond"},
      {"directory ends inside a group header", Pad(U32(10), 10),
       "group header at offset 4 reaches past"},
      {"group info past the directory", Pad(U32(24) + "TAG!" + U32(1000), 24),
       "group info length 1000 at offset 4"},
      {"entry count larger than the directory holds", Pad(U32(16) + group + U32(2), 40),
       "entry count 2 at offset 4 is more than"},
      {"name length past the directory",
       U32(48) + group + U32(2) + good + U32(48) + U32(1) + U32(500) + Pad("", 16) + "D",
       "name length 500 at offset 33"},
      {"directory ends inside an entry record",
       U32(40) + group + U32(2) + good + U32(40) + U32(1) + Pad("", 7) + "D",
       "entry record at offset 33 reaches past"},
      {"data beyond the end of the file",
       U32(46) + group + U32(2) + good + U32(46) + U32(1) + U32(1) + "b" + U32(46) + U32(2) + "D",
       "data of the entry record at offset 33 (offset 46, size 2) lies beyond"},
      {"offset and size wrapping around 32 bits",
       U32(46) + group + U32(2) + good + U32(46) + U32(1) + U32(1) + "b" + U32(0xFFFFFFF0) +
           U32(0x20) + "D",
       "(offset 4294967280, size 32) lies beyond"},
  };
}

class PackDamageTest : public test::PackTest {
 protected:
  // Runs handler on every damaged pack: each must end with an error naming the pack and the
  // fault, write no file and no log line, and leave the pack as it was.
  template <typename Handler>
  void ExpectRefused(Handler handler) {
    for (const auto& damaged : DamagedPacks()) {
      SCOPED_TRACE(damaged.what);
      const std::string pack = WritePack("data.wga", damaged.bytes);
      // Cleared for each case, so the emptiness check below sees only this case's log lines.
      session.Outcome.ResultLog.clear();
      try {
        handler(pack);
        ADD_FAILURE() << "no error";
      } catch (const Error& e) {
        const std::string text = e.what();
        // rfind from position 0 tests that the text starts with the prefix.
        EXPECT_EQ(text.rfind("Damaged pack " + pack + ": ", 0), 0u) << text;
        EXPECT_NE(text.find(damaged.problem), std::string::npos) << text;
      }
      EXPECT_TRUE(session.Outcome.ResultLog.empty());
      EXPECT_TRUE(OutputFiles().empty());
      EXPECT_EQ(ReadFile(pack), damaged.bytes);
    }
  }
};

TEST_F(PackDamageTest, ExtractionRefusesADamagedPackBeforeWriting) {
  ExpectRefused([&](const std::string& pack) { ExtractPack(session, pack); });
}

TEST_F(PackDamageTest, ListingRefusesADamagedPackAsExtractionDoes) {
  ExpectRefused([&](const std::string& pack) {
    const std::vector<PackRecord> records = ReadPackRecords(session, pack);
    // Reached only when listing returns without an error; the failure shows how many records were
    // listed.
    ADD_FAILURE() << records.size() << " records listed";
  });
}

TEST_F(PackDamageTest, ReinsertionRefusesADamagedPackBeforeWriting) {
  // Edited files that would fit every entry.
  test::WriteFile(temp / "edit/a.tga", "E");
  session.InsertLog = {"WGA", "", temp / "edit/a.tga", temp / "edit/a.tga"};
  ExpectRefused([&](const std::string& pack) {
    session.InsertTarget = pack;
    InsertPack(session, Out("data.wga"), 2);
  });
}

TEST_F(PackDamageTest, AnOverlongEntryNameIsRefusedByExtraction) {
  // One byte over kMaxEntryFileName.
  const std::string name(kMaxEntryFileName + 1, 'n');
  const std::string pack = WritePack("data.wga", BuildPack({{{{name, "1"}}}}));
  EXPECT_THROW(ExtractPack(session, pack), Error);
  EXPECT_TRUE(OutputFiles().empty());
  // Only the file-name part counts.
  const std::string with_folder = WritePack("ok.wga", BuildPack({{{{name + "\\a.tga", "1"}}}}));
  ExtractPack(session, with_folder);
  // Only a.tga, after the last backslash, names the output file.
  EXPECT_EQ(session.Outcome.ResultLog, StringList{Out("ok/TGA/0000_a.tga")});
}

TEST_F(PackDamageTest, AWholeNameBeyondItsLimitIsRefusedByListingAndExtraction) {
  std::string name;
  while (name.size() <= kMaxEntryName) name += "abc\\";
  const std::string pack = WritePack("data.wga", BuildPack({{{{name + "a.tga", "1"}}}}));
  // True only when the call throws an Error whose text holds the length message; a normal return
  // gives false.
  const auto refused = [&](auto call) {
    try {
      call();
    } catch (const Error& error) {
      return std::string(error.what()).find("is longer than 65536 bytes") != std::string::npos;
    }
    return false;
  };
  EXPECT_TRUE(refused([&] { ReadPackRecords(session, pack); }));
  EXPECT_TRUE(refused([&] { ExtractPack(session, pack); }));
  EXPECT_TRUE(OutputFiles().empty());
}

TEST_F(PackDamageTest, ALineBreakInAnEntryNameIsRefusedByExtraction) {
  for (const std::string name : {"a\nb.tga", "a\rb.tga"}) {
    const std::string pack = WritePack("data.wga", BuildPack({{{{"x.tga", "1"}, {name, "2"}}}}));
    EXPECT_THROW(ExtractPack(session, pack), Error);
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
  }
  // A line break in the folder part is dropped with the folder.
  const std::string pack = WritePack("data.wga", BuildPack({{{{"a\nb\\c.tga", "1"}}}}));
  ExtractPack(session, pack);
  EXPECT_EQ(session.Outcome.ResultLog, StringList{Out("data/TGA/0000_c.tga")});
}

TEST_F(PackDamageTest, ALineBreakInThePackOrOutputPathIsRefusedBeforeWriting) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows file names cannot hold line breaks";
#endif
  // Every log line of the pack would hold the break, and the replay would then pair each
  // entry with a piece of another entry's line.
  const std::string pack_data = BuildPack({{{{"a.tga", "1"}, {"b.tga", "2"}}}});
  const std::string good_target = session.Inputs.TargetDir;
  const std::string broken_target = temp / "o\nut";
  // The folder really exists, so the refusal comes from the break in its name and not from a
  // missing folder.
  std::filesystem::create_directories(broken_target);
  struct Case {
    const char* what;
    std::string pack;
    std::string target;
  };
  const Case cases[] = {
      {"output folder", WritePack("data.wga", pack_data), broken_target},
      {"pack folder", WritePack("ga\rme/data.wga", pack_data), good_target},
      {"pack name", WritePack("da\nta.wga", pack_data), good_target},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case sets its own target, so the broken output folder does not carry into the pack
    // cases.
    session.Inputs.TargetDir = c.target;
    session.Outcome.ResultLog.clear();
    EXPECT_THROW(ExtractPack(session, c.pack), Error);
    EXPECT_TRUE(OutputFiles().empty());
    EXPECT_TRUE(session.Outcome.ResultLog.empty());
  }
}

TEST_F(PackDamageTest, NegativeEntryCountReadsNoRecords) {
  // The directory must still account for every byte up to its end.
  const std::string bytes = U32(16) + "TAG!" + U32(0) + U32(0xFFFFFFFF);
  const std::string pack = WritePack("data.wga", bytes);
  ExtractPack(session, pack);
  EXPECT_TRUE(session.Outcome.ResultLog.empty());
}

}  // namespace
}  // namespace quorrin
