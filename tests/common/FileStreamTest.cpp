#include "common/FileStream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "common/Errors.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

TEST(FileStream, RefusesToReadWhatIsNoRegularFile) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  for (const std::string& path : {dir / "folder", dir / "fifo", std::string("/dev/null")}) {
    for (auto mode : {FileStream::Mode::Read, FileStream::Mode::ReadWrite}) {
      try {
        FileStream stream(path, mode);  // a FIFO must not block here
        FAIL() << "opened " << path;
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path);
      }
    }
  }
}

TEST(FileStream, ReadsWritesAndCopiesWith64BitPositions) {
  test::TempDir dir;
  test::WriteFile(dir / "in", "0123456789");
  FileStream in(dir / "in", FileStream::Mode::Read);
  FileStream out(dir / "out", FileStream::Mode::Create);
  in.Seek(2);
  CopyBytes(in, out, 5);
  EXPECT_EQ(in.Position(), 7);
  EXPECT_EQ(in.Size(), 10);
  char rest[4];
  EXPECT_THROW(in.ReadExact(rest, 4), Error);  // only 3 bytes are left
  out.Close();
  EXPECT_EQ(test::ReadFile(dir / "out"), "23456");

  try {
    FileStream missing(dir / "missing", FileStream::Mode::Read);
    FAIL() << "opened a missing file";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + (dir / "missing"));
  }
}

}  // namespace
}  // namespace quorrin
