#pragma once
// The patch file: what a translation changed in the files of a game, with the size and SHA-256
// of every file before and after, and only the changed bytes, compressed. Laid out in
// docs/patch-format.md. A patch is read by a parser that trusts nothing: ReadPatch checks the
// checksum over the whole file, every field, every path and every area before anyone may use
// it, so that a cut, flipped or hostile patch is refused before a game file is touched.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileStream.h"
#include "patch/Sha256.h"

namespace quorrin {

inline constexpr std::string_view kPatchMagic = "QRNPATCH";
inline constexpr std::uint32_t kPatchVersion = 1;
inline constexpr std::string_view kPatchExtension = ".qpatch";

// Bytes of one changed area of a game file, as they are after the patch.
struct PatchArea {
  std::int64_t offset = 0;
  std::int64_t length = 0;
  std::int64_t packed_offset = 0;  // from the start of the data part
  std::int64_t packed_length = 0;
};

struct PatchFileEntry {
  std::string path;            // relative to the game folder, elements joined by "/"
  bool absent_before = false;  // the patch creates the file
  std::int64_t size_before = 0;
  Sha256Digest sha_before{};
  std::int64_t size_after = 0;
  Sha256Digest sha_after{};
  std::vector<PatchArea> areas;  // in order of offset, none overlapping

  std::int64_t BytesWritten() const;
};

struct PatchManifest {
  std::string title;
  std::string notes;
  std::vector<PatchFileEntry> files;
};

// The limits a reader holds a patch to.
inline constexpr std::size_t kMaxPatchTitle = 4096;
inline constexpr std::size_t kMaxPatchNotes = 1 << 20;
inline constexpr std::size_t kMaxPatchPath = 4096;

// Why a path may not name a file of a patch (climbs with "..", absolute, a drive, a backslash,
// an empty or "." element, a control character, an element over 255 bytes, or lies in the undo
// store); empty when it may.
std::string PatchPathProblem(std::string_view path);

// A patch that passed every check, with its manifest; the areas' bytes stay in the file.
struct CheckedPatch {
  std::string path;
  PatchManifest manifest;
  std::int64_t data_start = 0;
  std::int64_t size = 0;
};

// Reads and checks a whole patch, unpacking every area once to check it too. Raises
// "Cannot open file PATH", "PATH is not a translation patch", "PATH was written by a newer
// version ..." or "PATH is damaged (...)".
CheckedPatch ReadPatch(const std::string& path);

// Unpacks one area of a checked patch from its open file, handing its bytes on in order.
using ByteSink = std::function<void(const char* bytes, std::size_t count)>;
void UnpackArea(const CheckedPatch& patch, FileStream& file, const PatchArea& area,
                const ByteSink& sink);

// Unpacks one area of a checked patch piece by piece, through a stream of its own, for a
// reader that takes the bytes as it needs them. Raises "PATH is damaged (...)" as UnpackArea.
class AreaReader {
 public:
  AreaReader(const CheckedPatch& patch, const PatchArea& area);
  ~AreaReader();
  AreaReader(const AreaReader&) = delete;
  AreaReader& operator=(const AreaReader&) = delete;
  // Exactly count bytes, the next of the area.
  void Read(char* out, std::size_t count);

 private:
  struct Inflater;
  const CheckedPatch& patch_;
  FileStream file_;
  std::unique_ptr<Inflater> inflater_;
  std::int64_t packed_left_;
};

// Writes a patch: the areas' bytes first, each area compressed on its own, then the manifest
// that names them. The file appears at its path only in Finish; until then it is a temporary
// file beside it, removed when the writer goes without Finish.
class PatchWriter {
 public:
  explicit PatchWriter(std::string path);
  ~PatchWriter();
  PatchWriter(const PatchWriter&) = delete;
  PatchWriter& operator=(const PatchWriter&) = delete;

  void BeginArea(std::int64_t offset);
  void AddAreaBytes(const void* bytes, std::size_t count);
  PatchArea EndArea();
  // Writes the manifest and the checksum and puts the patch in place; returns its size.
  std::int64_t Finish(const PatchManifest& manifest);

 private:
  void WriteOut(const void* bytes, std::size_t count);
  void Deflate(int flush);

  struct Compressor;
  std::string path_;
  std::string temp_;
  FileStream out_;
  Sha256 sum_;
  std::unique_ptr<Compressor> compressor_;
  std::int64_t data_written_ = 0;
  PatchArea area_;
  bool finished_ = false;
};

}  // namespace quorrin
