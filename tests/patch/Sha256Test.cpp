// SHA-256 against the digests sha256sum prints for the same bytes.
#include <gtest/gtest.h>

#include "patch/PatchTestSupport.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

TEST(Sha256Test, MatchesSha256sum) {
  struct Case {
    std::string bytes;
    const char* digest;  // printf ... | sha256sum
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 20));
    EXPECT_EQ(DigestText(test::DigestOf(c.bytes)), c.digest);
  }
}

TEST(Sha256Test, OfAFileReadInPieces) {
  test::TempDir dir;
  // Over the reader's buffer of 1 MiB, so that the file is hashed in several reads.
  std::string bytes(3 * (1 << 20) + 17, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  test::WriteFile(dir / "f", bytes);
  EXPECT_EQ(FileSha256(dir / "f"), test::DigestOf(bytes));
}

}  // namespace
}  // namespace quorrin
