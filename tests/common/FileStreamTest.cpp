#include "common/FileStream.h"

#include <gtest/gtest.h>

#include <system_error>
#ifndef _WIN32
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "common/Errors.h"
#include "common/NativePath.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

TEST(FileStream, RefusesToReadWhatIsNoRegularFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs among files";
#else
  test::TempDir dir;
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const std::string folder = std::make_error_code(std::errc::is_a_directory).message();
  const struct {
    std::string path;
    std::string reason;
  } cases[] = {{dir / "folder", folder},
               {dir / "fifo", "Not a regular file"},
               {"/dev/null", "Not a regular file"}};
  for (const auto& [path, reason] : cases) {
    for (auto mode : {FileStream::Mode::Read, FileStream::Mode::ReadWrite}) {
      try {
        FileStream stream(path, mode);  // a FIFO must not block here
        FAIL() << "opened " << path;
      } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + path + ": " + reason + ".");
      }
    }
  }
#endif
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
    EXPECT_TRUE(test::IsFailureText(e.what(), "Cannot open file " + (dir / "missing"),
                                    std::errc::no_such_file_or_directory))
        << e.what();
  }
}

TEST(FileStream, ReadAndWriteErrorsNameTheFile) {
  test::TempDir dir;
  test::WriteFile(dir / "short", "abc");
  FileStream in(dir / "short", FileStream::Mode::Read);
  char buffer[8];
  try {
    in.ReadExact(buffer, sizeof buffer);
    FAIL() << "read past the end";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Stream read error: " + (dir / "short") + ": Unexpected end of file.");
  }
  try {
    in.Seek(-1);
    FAIL() << "seeked before the start";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Stream read error: " + (dir / "short") + ": " +
                  std::make_error_code(std::errc::invalid_argument).message() + ".");
  }

  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  FileStream full("/dev/full", FileStream::Mode::Create);
  full.Write("x", 1);  // buffered; the device refuses it on the way out
  try {
    full.Flush();
    FAIL() << "flushed into a full device";
  } catch (const Error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Stream write error: /dev/full: " +
                  std::make_error_code(std::errc::no_space_on_device).message() + ".");
  }
}

TEST(FileStream, OpenIfRegularFileTellsWhatAPathNames) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs among files";
#else
  test::TempDir dir;
  test::WriteFile(dir / "file", "12345");
  std::filesystem::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {dir / "file", PathKind::RegularFile},
      {dir / "missing", PathKind::None},
      {dir / "missing/below", PathKind::None},
      {dir / std::string(5000, 'n'), PathKind::None},  // too long to name anything
      {dir / "folder", PathKind::Directory},
      {dir / "fifo", PathKind::Other},  // must not wait for a writer
      {"/dev/null", PathKind::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    OpenedPath opened = FileStream::OpenIfRegularFile(c.path);
    EXPECT_EQ(opened.kind, c.kind);
    EXPECT_EQ(opened.stream.IsOpen(), c.kind == PathKind::RegularFile);
  }
  OpenedPath file = FileStream::OpenIfRegularFile(dir / "file");
  EXPECT_EQ(file.size, 5);
  char bytes[5];
  file.stream.ReadExact(bytes, 5);
  EXPECT_EQ(std::string(bytes, 5), "12345");
#endif
}

// Up to the given size a regular file comes back read whole and closed; past it, open as a
// stream. Whatever is not a regular file is told apart the same way as without a size.
TEST(FileStream, OpenIfRegularFileReadsSmallFilesWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no FIFOs among files";
#else
  test::TempDir dir;
  test::WriteFile(dir / "empty", "");
  test::WriteFile(dir / "four", "abcd");
  test::WriteFile(dir / "five", "abcde");
  std::filesystem::create_directory(dir / "folder");
  const struct {
    std::string name;
    PathKind kind;
    bool whole;
  } cases[] = {
      {"empty", PathKind::RegularFile, true}, {"four", PathKind::RegularFile, true},
      {"five", PathKind::RegularFile, false}, {"folder", PathKind::Directory, false},
      {"missing", PathKind::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenedPath opened = FileStream::OpenIfRegularFile(dir / c.name, 4);
    EXPECT_EQ(opened.kind, c.kind);
    EXPECT_EQ(opened.read_whole, c.whole);
    EXPECT_EQ(opened.stream.IsOpen(), c.kind == PathKind::RegularFile && !c.whole);
    if (c.whole) {
      EXPECT_EQ(opened.bytes, test::ReadFile(dir / c.name));
      EXPECT_EQ(opened.size, static_cast<std::int64_t>(opened.bytes.size()));
    }
  }
  ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(FileStream::OpenIfRegularFile(dir / "fifo", 4).kind, PathKind::Other);
#endif
}

// A buffer of the stream's own goes with the stream when it moves, and what was written into it
// reaches the file when the stream closes, in place and at the end alike.
TEST(FileStream, WritesThroughABufferOfItsOwn) {
  test::TempDir dir;
  const std::string path = dir / "pack";
  test::WriteFile(path, "0123456789");
  FileStream moved;
  {
    FileStream stream(path, FileStream::Mode::ReadWrite);
    stream.SetBufferSize(1 << 16);
    stream.Seek(2);
    stream.Write("ab");
    moved = std::move(stream);
  }
  for (int i = 0; i < 3000; ++i) moved.Write("xyz");  // more than a default buffer holds
  EXPECT_EQ(test::ReadFile(path), "0123456789");      // all of it still in the buffer
  moved.Seek(8);
  moved.Write("cd");
  moved.Close();
  std::string expected = "01abxyz";
  for (int i = 1; i < 3000; ++i) expected += "xyz";
  expected.replace(8, 2, "cd");
  EXPECT_EQ(test::ReadFile(path), expected);
}

TEST(FileStream, ReadWholeFile) {
  test::TempDir dir;
  const std::string bytes = std::string("a\0b\r\n", 5) + std::string(100000, 'z');
  test::WriteFile(dir / "file", bytes);
  EXPECT_EQ(ReadWholeFile(dir / "file"), bytes);
  test::WriteFile(dir / "empty", "");
  EXPECT_EQ(ReadWholeFile(dir / "empty"), "");
  EXPECT_THROW(ReadWholeFile(dir / "missing"), Error);
  // A file that reports no size still has its contents read to the end.
  if (std::filesystem::exists("/proc/self/status")) {
    ASSERT_EQ(std::filesystem::file_size("/proc/self/status"), 0u);
    EXPECT_NE(ReadWholeFile("/proc/self/status").find("Name:"), std::string::npos);
  }
}

TEST(FileStream, AppendCreatesAndExtends) {
  test::TempDir dir;
  for (const char* part : {"ab", "cd"}) {
    FileStream file(dir / "log", FileStream::Mode::Append);
    file.Write(part, 2);
    file.Close();
  }
  EXPECT_EQ(test::ReadFile(dir / "log"), "abcd");
}

// The size counts bytes still in the stream's buffer as well as those on the disk, and
// reading leaves the position where it was.
TEST(FileStreamSizeTest, CountsBufferedWritesAndKeepsThePosition) {
  test::TempDir dir;
  FileStream out(dir / "grow", FileStream::Mode::Create);
  out.Write("0123456789");
  EXPECT_EQ(out.Size(), 10);
  out.Flush();
  EXPECT_EQ(out.Size(), 10);
  out.Seek(4);
  out.Write("ab");
  EXPECT_EQ(out.Size(), 10);
  EXPECT_EQ(out.Position(), 6);
  out.Seek(10);
  out.Write("xyz");
  EXPECT_EQ(out.Size(), 13);
  out.Close();
  EXPECT_EQ(test::ReadFile(dir / "grow"), "0123ab6789xyz");

  FileStream in(dir / "grow", FileStream::Mode::Read);
  char first[3];
  in.ReadExact(first, 3);
  EXPECT_EQ(in.Size(), 13);
  EXPECT_EQ(in.Position(), 3);
}

// The C runtime folds the system's reasons into a few errno values ("Bad file descriptor" for
// a write the system refused); the reason kept is the system's own.
TEST(FileStream, AFailedCRuntimeCallGivesTheSystemsReason) {
#ifndef _WIN32
  GTEST_SKIP() << "elsewhere errno is the system's reason";
#else
  test::TempDir dir;
  const std::string path = dir / "data.wga";
  test::WriteFile(path, "0123456789");
  HANDLE handle =
      ::CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  // Opened for reading only, handed to the C runtime as though for writing.
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR | _O_BINARY);
  ASSERT_GE(fd, 0);
  ClearCError();
  const int written = ::_write(fd, "ab", 2);
  const std::error_code reason = LastCError();
  ::_close(fd);
  EXPECT_EQ(written, -1);
  EXPECT_EQ(reason, std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
  EXPECT_EQ(test::ReadFile(path), "0123456789");
#endif
}

}  // namespace
}  // namespace quorrin
