// Compares the indexed reader with a plain reading of the rules (a zero-terminated search
// for every head and every following head) on random dumps full of damaged heads.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "textobject/IniTestSupport.h"

namespace quorrin {
namespace {

// Formats a block number as the key form that Lines() reports, "0x" plus eight uppercase hex
// digits, so 26 becomes "0x0000001A".
std::string Key(std::uint32_t number) {
  char key[16];
  std::snprintf(key, sizeof key, "0x%08X", number);
  return key;
}

// The reference reader: keys from sscanf, searches with strstr, no index at all.
struct ReferenceDump {
  // RandomDump can put zero bytes inside the dump, so data.size() can be larger than the part that
  // the c_str() searches below can see.
  std::string data;  // followed by its terminating zero in c_str()
  // Byte offset of each "[0x" that the scan accepts, one entry per block.
  std::vector<std::size_t> starts;
  // One key per accepted head plus one trailing key, so keys[i + 1] exists for every block that
  // CharString reads.
  std::vector<std::string> keys;

  explicit ReferenceDump(const std::string& bytes) : data(bytes) {
    const char* base = data.c_str();
    // Starts at 0, so a dump with no "[0x" at all gives keys == {"0x00000000"} and no starts.
    std::uint32_t expected = 0;
    std::size_t p = 0;
    // The first zero byte ends the data, also when a scan resumes behind it.
    const std::size_t end = std::strlen(base);
    for (;;) {
      if (p > end) break;
      const char* h = std::strstr(base + p, "[0x");
      if (!h) break;
      // The random heads stay below 17 digits, where the low 32 bits of the value are taken.
      unsigned long value = 0;
      // When no hex digit follows "[0x", the conversion fails and value keeps 0, so a damaged
      // "[0x]" still counts as block 0.
      std::sscanf(h, "[0x%lX", &value);
      const auto number = static_cast<std::uint32_t>(value);
      keys.push_back(Key(number));
      starts.push_back(static_cast<std::size_t>(h - base));
      // Unsigned arithmetic wraps, so a last head of 0xFFFFFFFF gives a trailing key of
      // "0x00000000".
      expected = number + 1;
      // The next search resumes 12 bytes after the head, which is the length of a full "[0x" plus
      // eight digits plus "]". After a short head such as "[0x1]" (5 bytes), a "[0x" that begins
      // within the next 7 bytes is not counted.
      p = static_cast<std::size_t>(h - base) + 12;
      // Compares against the full size including embedded zeros, not against end.
      if (p >= data.size()) break;
    }
    keys.push_back(Key(expected));
  }

  // Finds head at or after the block's start, then searches for next from the head itself. If both
  // strings are equal, found is h, so e ends up before s and the text is "".
  std::string CharString(std::size_t block, const std::string& head, const std::string& next) {
    const char* base = data.c_str();
    const char* h = std::strstr(base + starts[block], head.c_str());
    if (!h) return "#NO_TEXT#";
    const char* found = std::strstr(h, next.c_str());
    // Without a following head, e points one past the terminating zero, so after the step back the
    // text runs up to the first zero byte.
    const char* e = found ? found : base + std::strlen(base) + 1;
    // Skips the head and one byte after it: the "]" after a bare key, or the "\r" of a bracketed
    // head line.
    const char* s = h + head.size() + 1;
    e -= 1;
    if (e <= s) return "";
    // One line break is dropped at each end, with the CR optional.
    if (*s == '\r') ++s;
    if (*s == '\n') ++s;
    if (e[-1] == '\n') --e;
    if (e[-1] == '\r') --e;
    return e > s ? std::string(s, e) : "";
  }
};

// Drops each CR that directly precedes an LF and keeps lone CRs: "a\r\r\nb" becomes "a\r\nb".
std::string MakeLinux(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
    out += s[i];
  }
  return out;
}

// Builds up to 80 pieces. Four kinds in ten are valid uppercase heads 0..5. The remaining kinds
// are lowercase heads, bare keys without brackets, rare zero bytes, and loose fragments.
std::string RandomDump(std::mt19937& random) {
  const char* pieces[] = {"[0x", "]", "\r\n", "\n", "\r", "text", "0x", " ", "a", "[", "[0x1]"};
  std::string dump;
  const int count = std::uniform_int_distribution<int>(0, 80)(random);
  for (int i = 0; i < count; ++i) {
    const int kind = std::uniform_int_distribution<int>(0, 9)(random);
    const std::uint32_t number = std::uniform_int_distribution<std::uint32_t>(0, 5)(random);
    char head[32];
    if (kind < 4) {
      std::snprintf(head, sizeof head, "[0x%08X]\r\n", number);
      dump += head;
    } else if (kind == 4) {
      // Lowercase hex gives "[0x0000000a]". sscanf reads this as 10, but the uppercase search in
      // CharString can miss it and report "#NO_TEXT#".
      std::snprintf(head, sizeof head, "[0x%08x]\r\n", number + 10);
      dump += head;
    } else if (kind == 5) {
      std::snprintf(head, sizeof head, "0x%08X", number);
      dump += head;
    } else if (kind == 6 && std::uniform_int_distribution<int>(0, 15)(random) == 0) {
      dump += '\0';
    } else {
      dump += pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
    }
  }
  return dump;
}

TEST(IniReference, IndexedReaderAgreesWithPlainSearches) {
  test::TempDir dir;
  const std::string path = dir / "dump.txt";
  // A fixed seed makes every failing round repeatable.
  std::mt19937 random(20261212);
  for (int round = 0; round < 800; ++round) {
    const std::string dump = RandomDump(random);
    test::WriteFile(path, dump);
    ReferenceDump reference(dump);
    TTextObject object = test::MainWindowTextObject(path);
    object.AsciiZ = false;
    ASSERT_EQ(object.New(omRead), 0);
    // The indexed reader must accept exactly the heads that the plain scan accepts.
    ASSERT_EQ(object.Count, static_cast<int>(reference.starts.size())) << round;
    // Lines() includes the trailing key after the last block.
    ASSERT_EQ(object.Lines(), reference.keys) << round;

    // GetSize is modelled with bare keys as bounds, while Read below uses bracketed heads, so the
    // two checks locate blocks differently.
    int expected_size = 0;
    for (std::size_t i = 0; i < reference.starts.size(); ++i) {
      const std::string bare = reference.CharString(i, reference.keys[i], reference.keys[i + 1]);
      expected_size += bare == "#NO_TEXT#" ? 0 : static_cast<int>(MakeLinux(bare).size());
    }
    EXPECT_EQ(object.GetSize(), expected_size) << round;

    for (std::size_t i = 0; i < reference.starts.size(); ++i) {
      const std::string raw =
          reference.CharString(i, "[" + reference.keys[i] + "]", "[" + reference.keys[i + 1] + "]");
      const std::string expected = raw == "#NO_TEXT#" ? raw : MakeLinux(raw);
      // The length is checked before each Read, because Read moves on to the next block.
      EXPECT_EQ(object.GetCurrentLength(),
                raw == "#NO_TEXT#" ? -1 : static_cast<int>(expected.size()));
      ASSERT_EQ(object.Read(), expected) << "round " << round << " block " << i;
    }
    // Reading past the last block gives the out-of-text marker, not the missing-text marker.
    EXPECT_EQ(object.Read(), "#OUT_OF_TEXT#");
  }
}

}  // namespace
}  // namespace quorrin
