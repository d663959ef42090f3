/*
 * Reads and writes the binary patch format. A patch is a 16-byte header, then a data part holding
 * one zlib stream per area, then a manifest, then a footer of two lengths, then a SHA-256 of
 * everything before it. PatchWriter builds a patch in a temporary file: BeginArea, AddAreaBytes
 * and EndArea for each area in turn, then Finish writes the manifest, footer and digest and
 * renames the file into place. ReadPatch checks the digest, parses the manifest through Cursor and
 * ReadFileEntry, and inflates every area once before returning a CheckedPatch. UnpackArea and
 * AreaReader then stream an area's bytes back out. Packed offsets are never stored: the reader
 * derives them by summing packed lengths in manifest order, so areas must be written in the same
 * order the manifest lists them.
 */
#include "patch/PatchFormat.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "common/CharText.h"
#include "common/Errors.h"
#include "common/NativePath.h"
#include "jobs/UndoStore.h"

namespace quorrin {

namespace fs = std::filesystem;

namespace {

// The magic comes first, then the version as a little-endian u32 at byte 8 and the flags as a u32
// at byte 12; the reader requires the flags to be zero.
constexpr std::int64_t kHeaderSize = 16;  // magic, version, flags
// Both are little-endian u64 values, and the 32-byte digest follows them.
constexpr std::int64_t kFooterSize = 16;  // data length, manifest length
constexpr std::int64_t kDigestSize = 32;
// A file entry with an empty path and no areas, and one area: the least they take.
constexpr std::size_t kLeastFileEntry = 4 + 1 + 8 + 32 + 8 + 32 + 4;
// One area in the manifest is offset, length and packed length, each a u64; a claimed area count
// is bounded by this size.
constexpr std::size_t kAreaEntry = 8 + 8 + 8;
// With 2^56 as the cap, sums such as offset plus length or running packed offsets cannot overflow
// an int64.
constexpr std::int64_t kMaxFileSize = std::int64_t{1} << 56;
// 256 KiB, used both for hashing reads and for the writer's compressed output.
constexpr std::size_t kIoBuffer = 1 << 18;
// An area is unpacked several times in an apply (the check of the patch, the write, the read-back):
// buffers this small come from the heap again each time, not fresh pages from the system.
constexpr std::size_t kUnpackBuffer = 1 << 16;

// Little-endian, lowest byte first: 0x01020304 is appended as 04 03 02 01.
void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

void PutU64(std::string& out, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
}

// Walks from the last byte down, shifting before each OR, so the bytes 04 03 02 01 read back as
// 0x01020304.
std::uint64_t GetLittle(const unsigned char* bytes, int count) {
  std::uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Each damage message says that nothing was written, because ReadPatch raises every such error
// before an apply can begin.
std::string Damaged(const std::string& path, const std::string& why) {
  return path + " is damaged (" + why + "); no game file was changed.";
}

// Reads the manifest's fields in order; any field past its end is damage.
class Cursor {
 public:
  // Holds only references, so the manifest string and the path must outlive the cursor.
  Cursor(const std::string& bytes, const std::string& path) : bytes_(bytes), path_(path) {}

  std::uint64_t Number(int count) {
    Need(static_cast<std::size_t>(count));
    const std::uint64_t value =
        GetLittle(reinterpret_cast<const unsigned char*>(bytes_.data()) + at_, count);
    at_ += static_cast<std::size_t>(count);
    return value;
  }
  // Rejects any value above 2^56 as damage instead of letting it become a negative or huge int64.
  std::int64_t Size(const char* what) {
    const std::uint64_t value = Number(8);
    if (value > static_cast<std::uint64_t>(kMaxFileSize))
      throw Error(Damaged(path_, std::string(what) + " out of range"));
    return static_cast<std::int64_t>(value);
  }
  // A 4-byte length followed by that many bytes; the length is checked against the limit before it
  // is checked against the remaining bytes.
  std::string Text(std::size_t most, const char* what) {
    const std::uint64_t length = Number(4);
    if (length > most) throw Error(Damaged(path_, std::string(what) + " too long"));
    Need(static_cast<std::size_t>(length));
    std::string text = bytes_.substr(at_, static_cast<std::size_t>(length));
    at_ += static_cast<std::size_t>(length);
    return text;
  }
  Sha256Digest Digest() {
    Need(32);
    Sha256Digest digest;
    std::memcpy(digest.data(), bytes_.data() + at_, 32);
    at_ += 32;
    return digest;
  }
  std::size_t Left() const { return bytes_.size() - at_; }

 private:
  // Compares against Left() rather than adding count to at_, so a huge count cannot wrap around.
  void Need(std::size_t count) const {
    if (count > Left()) throw Error(Damaged(path_, "the manifest ends inside a field"));
  }
  const std::string& bytes_;
  const std::string& path_;
  std::size_t at_ = 0;
};

// packed_at is the running offset into the data part; each area takes the current value and
// advances it by its packed length.
PatchFileEntry ReadFileEntry(Cursor& cursor, const std::string& patch_path,
                             std::int64_t data_length, std::int64_t& packed_at) {
  PatchFileEntry file;
  file.path = cursor.Text(kMaxPatchPath, "a path");
  if (const std::string problem = PatchPathProblem(file.path); !problem.empty())
    throw Error(Damaged(patch_path, "the path \"" + file.path + "\" " + problem));
  // One byte, of which only the value 1, meaning absent before, is known.
  const std::uint64_t flags = cursor.Number(1);
  if (flags > 1) throw Error(Damaged(patch_path, "unknown flags for " + file.path));
  file.absent_before = flags == 1;
  file.size_before = cursor.Size("a size");
  file.sha_before = cursor.Digest();
  file.size_after = cursor.Size("a size");
  file.sha_after = cursor.Digest();
  if (file.absent_before && file.size_before != 0)
    throw Error(Damaged(patch_path, file.path + " is new, yet has a size before"));
  const std::uint64_t area_count = cursor.Number(4);
  // Each area needs 24 bytes, so a forged count cannot make the loop run past what the manifest
  // could hold.
  if (area_count > cursor.Left() / kAreaEntry)
    throw Error(Damaged(patch_path, "more areas than the manifest holds"));
  // Every byte the patch adds past the old end must be given by an area.
  std::int64_t covered_to = 0;
  // Bytes below the smaller of the two sizes already exist in the old file, so only growth past
  // the old end must be covered. For example, with a size before of 100 and a size after of 150,
  // bytes 100 to 150 need areas.
  const std::int64_t must_cover_from = std::min(file.size_before, file.size_after);
  std::int64_t grown_covered = must_cover_from;
  for (std::uint64_t i = 0; i < area_count; ++i) {
    PatchArea area;
    area.offset = cursor.Size("an area's offset");
    area.length = cursor.Size("an area's length");
    area.packed_length = cursor.Size("an area's packed length");
    area.packed_offset = packed_at;
    // Areas must be non-empty, ascending and non-overlapping, and must lie inside the new size;
    // the subtraction form avoids overflowing offset plus length.
    if (area.length == 0 || area.offset < covered_to || area.offset > file.size_after ||
        area.length > file.size_after - area.offset)
      throw Error(Damaged(patch_path, "an area of " + file.path + " lies outside the file"));
    if (area.packed_length == 0 || area.packed_length > data_length - packed_at)
      throw Error(Damaged(patch_path, "an area of " + file.path + " lies outside the data"));
    covered_to = area.offset + area.length;
    // The covered end moves only when an area starts at or before it, so a gap stops it. With
    // sizes 100 and 150 and areas [90,120) and [130,150), it stops at 120 and the entry is
    // refused.
    if (area.offset <= grown_covered && covered_to > grown_covered) grown_covered = covered_to;
    packed_at += area.packed_length;
    file.areas.push_back(area);
  }
  if (grown_covered < file.size_after)
    throw Error(Damaged(patch_path, "the new end of " + file.path + " is not in the patch"));
  return file;
}

}  // namespace

// Counts unpacked bytes, not packed ones.
std::int64_t PatchFileEntry::BytesWritten() const {
  std::int64_t total = 0;
  for (const PatchArea& area : areas) total += area.length;
  return total;
}

// Returns an empty string for an acceptable path; otherwise returns a phrase that callers place
// right after the path in a message.
std::string PatchPathProblem(std::string_view path) {
  if (path.empty()) return "is empty";
  if (path.front() == '/') return "is absolute";
  // Refuses forms like "C:..." even though the loop below would catch the colon too, so the
  // message names the drive.
  if (path.size() >= 2 && path[1] == ':') return "names a drive";
  for (char c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "holds a control character";
    if (c == '\\') return "holds a backslash";
    if (c == ':') return "holds a colon";
  }
  std::size_t start = 0;
  bool first = true;
  // Splits on '/', so "a//b" or a trailing slash yields an empty element; only the first element
  // is compared, ASCII case-insensitively, with kUndoDirName.
  for (;;) {
    const std::size_t end = path.find('/', start);
    const std::string_view element =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (element.empty()) return "has an empty element";
    if (element == "." || element == "..") return "climbs out of the game folder";
    if (element.size() > 255) return "has an element over 255 bytes";
    if (first && AsciiLowered(element) == kUndoDirName) return "lies in the undo store";
    first = false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return {};
}

CheckedPatch ReadPatch(const std::string& path) {
  CheckedPatch patch;
  patch.path = path;
  FileStream file(path, FileStream::Mode::Read);
  file.SetBufferSize(0);
  patch.size = file.Size();
  unsigned char header[kHeaderSize];
  // The size check runs first, so a short file reports as not a patch rather than failing inside
  // the read.
  if (patch.size < kHeaderSize || file.ReadSome(header, sizeof header) != sizeof header ||
      std::memcmp(header, kPatchMagic.data(), kPatchMagic.size()) != 0)
    throw Error(path + " is not a translation patch.");
  const std::uint64_t version = GetLittle(header + 8, 4);
  // A newer version is reported as such, not as damage, because its fields may simply be unknown
  // to this reader.
  if (version > kPatchVersion)
    throw Error(path + " was written by a newer version of the program (patch format " +
                std::to_string(version) + "); no game file was changed.");
  if (version == 0 || GetLittle(header + 12, 4) != 0)
    throw Error(Damaged(path, "its header is not valid"));
  // 64 bytes is the least possible patch: header, footer and digest with empty data and an empty
  // manifest.
  if (patch.size < kHeaderSize + kFooterSize + kDigestSize)
    throw Error(Damaged(path, "it is cut short"));

  // The checksum first: whatever the fields say, a patch that fails it is refused.
  unsigned char tail[kFooterSize + kDigestSize];
  // The footer and stored digest are read before hashing, because the hash loop below moves the
  // position.
  file.Seek(patch.size - static_cast<std::int64_t>(sizeof tail));
  file.ReadExact(tail, sizeof tail);
  {
    Sha256 sum;
    file.Seek(0);
    std::vector<char> buffer(kIoBuffer);
    // Hashes everything except the final 32 bytes, that is header, data, manifest and footer,
    // matching what PatchWriter fed through WriteOut.
    for (std::int64_t left = patch.size - kDigestSize; left > 0;) {
      const std::size_t piece = static_cast<std::size_t>(std::min<std::int64_t>(left, kIoBuffer));
      file.ReadExact(buffer.data(), piece);
      sum.Add(buffer.data(), piece);
      left -= static_cast<std::int64_t>(piece);
    }
    const Sha256Digest digest = sum.Finish();
    if (std::memcmp(digest.data(), tail + kFooterSize, kDigestSize) != 0)
      throw Error(Damaged(path, "its checksum does not match: it was cut or changed"));
  }
  const std::uint64_t data_length = GetLittle(tail, 8);
  const std::uint64_t manifest_length = GetLittle(tail + 8, 8);
  // Whatever the header, footer and digest leave must be split exactly into data and manifest. For
  // example, with a size of 1000 the room is 936, so a data length of 900 requires a manifest
  // length of 36.
  const std::uint64_t room =
      static_cast<std::uint64_t>(patch.size - kHeaderSize - kFooterSize - kDigestSize);
  if (data_length > room || manifest_length != room - data_length)
    throw Error(Damaged(path, "its parts do not add up to its size"));
  patch.data_start = kHeaderSize;

  // The manifest length is bounded by the file size, so this allocation never exceeds the patch on
  // disk.
  std::string manifest(static_cast<std::size_t>(manifest_length), '\0');
  file.Seek(kHeaderSize + static_cast<std::int64_t>(data_length));
  file.ReadExact(manifest.data(), manifest.size());
  Cursor cursor(manifest, path);
  patch.manifest.title = cursor.Text(kMaxPatchTitle, "the title");
  patch.manifest.notes = cursor.Text(kMaxPatchNotes, "the notes");
  const std::uint64_t file_count = cursor.Number(4);
  // Each file entry takes at least kLeastFileEntry bytes, which bounds the count against the bytes
  // left.
  if (file_count > cursor.Left() / kLeastFileEntry)
    throw Error(Damaged(path, "more files than the manifest holds"));
  std::int64_t packed_at = 0;
  std::set<std::string> seen;
  for (std::uint64_t i = 0; i < file_count; ++i) {
    PatchFileEntry entry =
        ReadFileEntry(cursor, path, static_cast<std::int64_t>(data_length), packed_at);
    // Duplicates are found ASCII case-insensitively, so "Data/A.bin" and "data/a.bin" clash.
    if (!seen.insert(AsciiLowered(entry.path)).second)
      throw Error(Damaged(path, entry.path + " is named twice"));
    patch.manifest.files.push_back(std::move(entry));
  }
  if (cursor.Left() != 0) throw Error(Damaged(path, "the manifest has bytes after its end"));
  // The areas must tile the data part with no bytes left unnamed.
  if (packed_at != static_cast<std::int64_t>(data_length))
    throw Error(Damaged(path, "its data part holds bytes no area names"));

  // Every area once through the decompressor, so that nothing is written from a patch whose
  // data would fail half-way.
  for (const PatchFileEntry& entry : patch.manifest.files)
    for (const PatchArea& area : entry.areas) UnpackArea(patch, file, area, nullptr);
  return patch;
}

// Inflates one area from its own zlib stream, passing each output piece to sink when it is
// non-null, and moves the file position. It fails if the stream ends early, yields more than the
// area's length, or leaves packed bytes unread.
void UnpackArea(const CheckedPatch& patch, FileStream& file, const PatchArea& area,
                const ByteSink& sink) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) throw Error("zlib cannot start");
  // Calls inflateEnd on every exit, including the throws below.
  struct Ender {
    z_stream& s;
    ~Ender() { inflateEnd(&s); }
  } ender{stream};
  std::vector<unsigned char> in(kUnpackBuffer);
  std::vector<unsigned char> out(kUnpackBuffer);
  file.Seek(patch.data_start + area.packed_offset);
  std::int64_t packed_left = area.packed_length;
  std::int64_t produced = 0;
  int result = Z_OK;
  const auto fail = [&] {
    return Error(Damaged(patch.path, "an area does not unpack to its length"));
  };
  while (result != Z_STREAM_END) {
    if (stream.avail_in == 0) {
      // The input has run out before the zlib stream ended.
      if (packed_left == 0) throw fail();
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::int64_t>(packed_left, in.size()));
      file.ReadExact(in.data(), piece);
      packed_left -= static_cast<std::int64_t>(piece);
      stream.next_in = in.data();
      stream.avail_in = static_cast<uInt>(piece);
    }
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    result = inflate(&stream, Z_NO_FLUSH);
    if (result != Z_OK && result != Z_STREAM_END) throw fail();
    const std::size_t got = out.size() - stream.avail_out;
    // Checked before the sink is called, so the sink never receives more than the area's length.
    if (static_cast<std::int64_t>(got) > area.length - produced) throw fail();
    produced += static_cast<std::int64_t>(got);
    if (sink && got > 0) sink(reinterpret_cast<const char*>(out.data()), got);
  }
  // Bytes after the stream's end, whether still buffered or not yet read, also count as damage.
  if (produced != area.length || stream.avail_in != 0 || packed_left != 0) throw fail();
}

// Owns the zlib state and always ends it. ended records that Z_STREAM_END was seen, after which
// any further request fails.
struct AreaReader::Inflater {
  z_stream stream{};
  std::vector<unsigned char> in = std::vector<unsigned char>(1 << 16);
  bool ended = false;
  ~Inflater() { inflateEnd(&stream); }
};

// Opens its own FileStream on the patch, so its position does not disturb another reader; it keeps
// a reference to the patch, which must outlive it.
AreaReader::AreaReader(const CheckedPatch& patch, const PatchArea& area)
    : patch_(patch),
      file_(patch.path, FileStream::Mode::Read),
      inflater_(std::make_unique<Inflater>()),
      packed_left_(area.packed_length) {
  file_.SetBufferSize(0);
  if (inflateInit(&inflater_->stream) != Z_OK) throw Error("zlib cannot start");
  file_.Seek(patch.data_start + area.packed_offset);
}

AreaReader::~AreaReader() = default;

// Fills exactly count bytes straight into out, or throws if the stream ends or fails first.
void AreaReader::Read(char* out, std::size_t count) {
  z_stream& stream = inflater_->stream;
  stream.next_out = reinterpret_cast<unsigned char*>(out);
  stream.avail_out = static_cast<uInt>(count);
  while (stream.avail_out > 0) {
    if (inflater_->ended)
      throw Error(Damaged(patch_.path, "an area does not unpack to its length"));
    // Refills only when zlib has consumed all the input and packed bytes remain.
    if (stream.avail_in == 0 && packed_left_ > 0) {
      const std::size_t piece =
          static_cast<std::size_t>(std::min<std::int64_t>(packed_left_, inflater_->in.size()));
      file_.ReadExact(inflater_->in.data(), piece);
      packed_left_ -= static_cast<std::int64_t>(piece);
      stream.next_in = inflater_->in.data();
      stream.avail_in = static_cast<uInt>(piece);
    }
    const int result = inflate(&stream, Z_NO_FLUSH);
    if (result == Z_STREAM_END)
      inflater_->ended = true;
    else if (result != Z_OK)
      throw Error(Damaged(patch_.path, "an area does not unpack to its length"));
  }
}

// open tracks whether deflateEnd is still owed, so the destructor ends a stream only after
// BeginArea without a matching EndArea.
struct PatchWriter::Compressor {
  z_stream stream{};
  bool open = false;
  std::vector<unsigned char> out = std::vector<unsigned char>(kIoBuffer);
  ~Compressor() {
    if (open) deflateEnd(&stream);
  }
};

// Writes to a sibling temporary file that Finish renames; the header written here is already
// counted in the checksum.
PatchWriter::PatchWriter(std::string path)
    : path_(std::move(path)),
      temp_(path_ + ".quorrin-tmp"),
      out_(temp_, FileStream::Mode::Create),
      compressor_(std::make_unique<Compressor>()) {
  out_.SetBufferSize(kIoBuffer);
  std::string header(kPatchMagic);
  PutU32(header, kPatchVersion);
  PutU32(header, 0);
  WriteOut(header.data(), header.size());
}

// Without Finish, closes the temporary by replacing the stream and then removes the file, ignoring
// any error. This also covers a failed rename in Finish, since finished_ is still false then.
PatchWriter::~PatchWriter() {
  if (finished_) return;
  out_ = FileStream();
  std::error_code error;
  fs::remove(NativePath(temp_), error);
}

// Every byte except the final digest passes through here, which is how sum_ covers exactly what
// ReadPatch hashes.
void PatchWriter::WriteOut(const void* bytes, std::size_t count) {
  out_.Write(bytes, count);
  sum_.Add(bytes, count);
}

// Each area gets a fresh zlib stream starting at the data written so far, which lets UnpackArea
// inflate one area alone.
void PatchWriter::BeginArea(std::int64_t offset) {
  area_ = PatchArea{};
  area_.offset = offset;
  area_.packed_offset = data_written_;
  compressor_->stream = z_stream{};
  // Level 6 packs text and game data nearly as well as 9 at a fraction of the time.
  if (deflateInit(&compressor_->stream, 6) != Z_OK) throw Error("zlib cannot start");
  compressor_->open = true;
}

// Keeps draining while deflate fills the whole buffer, since more output may be pending, and on
// Z_FINISH until the stream reports its end.
void PatchWriter::Deflate(int flush) {
  z_stream& stream = compressor_->stream;
  int result = Z_OK;
  do {
    stream.next_out = compressor_->out.data();
    stream.avail_out = static_cast<uInt>(compressor_->out.size());
    result = deflate(&stream, flush);
    if (result == Z_STREAM_ERROR) throw Error(StreamWriteError(path_));
    const std::size_t got = compressor_->out.size() - stream.avail_out;
    WriteOut(compressor_->out.data(), got);
    data_written_ += static_cast<std::int64_t>(got);
  } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
}

void PatchWriter::AddAreaBytes(const void* bytes, std::size_t count) {
  z_stream& stream = compressor_->stream;
  const auto* at = static_cast<const unsigned char*>(bytes);
  // The length counts unpacked input; the packed length is only known at EndArea.
  area_.length += static_cast<std::int64_t>(count);
  while (count > 0) {
    // Feeds at most 1 GiB per call because avail_in is a zlib uInt.
    const std::size_t piece = std::min<std::size_t>(count, 1u << 30);
    stream.next_in = const_cast<unsigned char*>(at);
    stream.avail_in = static_cast<uInt>(piece);
    Deflate(Z_NO_FLUSH);
    at += piece;
    count -= piece;
  }
}

// The packed length is whatever the data part grew by since BeginArea.
PatchArea PatchWriter::EndArea() {
  compressor_->stream.avail_in = 0;
  Deflate(Z_FINISH);
  deflateEnd(&compressor_->stream);
  compressor_->open = false;
  area_.packed_length = data_written_ - area_.packed_offset;
  return area_;
}

// Writes fields in the order ReadPatch parses them. Title and notes are cut to their limits so the
// reader accepts them; paths are not cut here.
std::int64_t PatchWriter::Finish(const PatchManifest& manifest) {
  std::string bytes;
  const auto put_text = [&bytes](const std::string& text) {
    PutU32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes += text;
  };
  put_text(manifest.title.substr(0, kMaxPatchTitle));
  put_text(manifest.notes.substr(0, kMaxPatchNotes));
  PutU32(bytes, static_cast<std::uint32_t>(manifest.files.size()));
  for (const PatchFileEntry& file : manifest.files) {
    put_text(file.path);
    bytes.push_back(file.absent_before ? 1 : 0);
    PutU64(bytes, static_cast<std::uint64_t>(file.size_before));
    bytes.append(reinterpret_cast<const char*>(file.sha_before.data()), 32);
    PutU64(bytes, static_cast<std::uint64_t>(file.size_after));
    bytes.append(reinterpret_cast<const char*>(file.sha_after.data()), 32);
    PutU32(bytes, static_cast<std::uint32_t>(file.areas.size()));
    for (const PatchArea& area : file.areas) {
      PutU64(bytes, static_cast<std::uint64_t>(area.offset));
      PutU64(bytes, static_cast<std::uint64_t>(area.length));
      PutU64(bytes, static_cast<std::uint64_t>(area.packed_length));
    }
  }
  // Taken before the footer is appended, so it measures only the manifest.
  const std::uint64_t manifest_length = bytes.size();
  PutU64(bytes, static_cast<std::uint64_t>(data_written_));
  PutU64(bytes, manifest_length);
  WriteOut(bytes.data(), bytes.size());
  const Sha256Digest digest = sum_.Finish();
  // Written directly, not through WriteOut, so the digest does not hash itself.
  out_.Write(digest.data(), digest.size());
  const std::int64_t size = out_.Position();
  out_.Close();
  std::error_code error;
  // The complete patch appears under its name only here; until then only the temporary exists.
  fs::rename(NativePath(temp_), NativePath(path_), error);
  if (error) ThrowFailure(FileFailure::Create, path_, error);
  finished_ = true;
  return size;
}

}  // namespace quorrin
