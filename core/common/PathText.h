#pragma once
// Path texts as the engine builds and splits them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// dir + separator + name, exactly: a dir that already ends in a separator gives a doubled one.
std::string JoinPath(const std::string& dir, const std::string& name);

// path with "/" turned into the platform's own separator: paths read from a user's lists and
// logs may use either on Windows, the program writes and shows "\\" there.
std::string WithPlatformSeparators(std::string path);

// Whether c separates path elements on this platform ("\\", "/" and ":" on Windows).
bool IsPathSeparator(char c);

// The text after the last separator of a path the platform gave us; the whole text if none.
std::string FileNamePart(const std::string& path);
// The text up to and including the last separator; empty if none.
std::string DirectoryPart(const std::string& path);

// Names stored inside game files: "\\", "/" and ":" all separate there.
inline constexpr const char* kEntryNameSeparators = "\\/:";
bool IsEntryNameSeparator(char c);
// File-name part of a name stored inside a game file.
std::string EntryFileNamePart(const std::string& name);

// The path with the extension of its file name replaced (or added when it has none).
std::string WithFileExtension(const std::string& path, const std::string& extension);

// path made absolute and normal, with the platform's separator between its elements. A path that
// climbs with ".." is first resolved on the disk as far as it exists: behind a link, ".." leads to
// the parent of where the link leads, which the text alone does not tell. Links are otherwise kept.
std::string AbsolutePathOnDisk(const std::string& path);

// Whether path is absolute and already normal: no ".", "..", doubled or trailing separator, so
// that it splits without a trip through the library. Always false on Windows, where drive
// letters and the \\?\ form make that question longer than the work it spares.
bool IsNormalAbsolutePath(std::string_view path);

// The directory and file name of an absolute, normal path: the directory has no trailing
// separator unless it is a root ("/", "C:\"); a path without separator is all name.
struct SplitPathText {
  std::string dir;
  std::string name;
};
SplitPathText SplitAbsolutePath(const std::string& path);

// Whether path names anything at all (file, directory or other); false for an empty path and
// for a path that cannot be looked at.
bool PathExists(const std::string& path);
// The size of the regular file at path (through links); none when nothing is there, when it is
// no regular file (a directory, a device) or when it cannot be looked at.
std::optional<std::int64_t> RegularFileSize(const std::string& path);

// The longest name a file system takes for one element of a path.
inline constexpr std::size_t kMaxNameBytes = 255;
// The length of the longest element of path (the text between separators).
std::size_t LongestPathElement(const std::string& path);
// When the file was last written, in the file system clock's ticks; 0 when it cannot be told.
std::int64_t FileModifiedTicks(const std::string& path);
// Gives the file that time of last write back; does nothing when it cannot.
void SetFileModifiedTicks(const std::string& path, std::int64_t ticks);

// Whether both paths name the same existing file (through links too).
bool SameFile(const std::string& a, const std::string& b);
// How many names (hard links) the file at path has; 0 when it cannot be told.
std::uintmax_t HardLinkCount(const std::string& path);

// Creates the missing directories of dir, from the root down. A level that cannot be made
// raises "Cannot create folder LEVEL: REASON.", so that the first failure is the one reported.
// With created, each directory made is added to it, parents first (also those made before a
// failure).
void CreateDirectories(const std::string& dir, std::vector<std::string>* created = nullptr);
// The same for the directory part of path.
void CreateDirectoriesOf(const std::string& path, std::vector<std::string>* created = nullptr);

// The process's current directory. The engine only reads it (a target given as a relative
// path); nothing of the program changes it.
std::string CurrentDirectory();

}  // namespace quorrin
