#pragma once
// TTextObject: writes a sequence of texts into a numbered text dump and reads them back.
// IniStyle keeps the dump in a file of "[0x%08X]" blocks; BlanshStyle keeps it in memory.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quorrin {

enum TTextTypes : std::uint8_t { ttIndexed = 0, ttPlain = 1, ttUnicode = 2 };
enum TObjectStyle : std::uint8_t { BlanshStyle = 0, IniStyle = 1 };
enum TOpenModes : std::uint8_t { omRead = 0, omWrite = 1 };

// Texts a read returns instead of a block's text.
inline constexpr char OutOfTextMark[] = "#OUT_OF_TEXT#";
inline constexpr char NoTextMark[] = "#NO_TEXT#";
// Blank-form frame lines (the rule has 31 underscores).
inline constexpr char SeparatorRule[] = "_______________________________";
inline constexpr char HeaderMark[] = "#H#E#A#D#E#R#";
inline constexpr char EndMark[] = "#E#N#D#";
// Blank-form header type code of each TTextTypes value.
inline constexpr int TypeCode[3] = {0, 1, 2};

// Status flags of an INI load, returned by New(omRead).
inline constexpr std::uint32_t FileMissing = 0x80000000u;
inline constexpr std::uint32_t NumberingGap = 0x40000000u;

// The bytes of a loaded dump. Its storage is taken without zeroing it (a load writes every
// byte it reads) and kept for the next load; a copy takes the bytes in use only.
class DumpStorage {
 public:
  DumpStorage() = default;
  DumpStorage(const DumpStorage& other) { CopyFrom(other); }
  DumpStorage& operator=(const DumpStorage& other) {
    if (this != &other) CopyFrom(other);
    return *this;
  }
  DumpStorage(DumpStorage&&) noexcept = default;
  DumpStorage& operator=(DumpStorage&&) noexcept = default;

  // Room for size bytes, whose contents are undefined until written; none are in use yet.
  char* Take(std::size_t size) {
    used_ = 0;
    if (size > capacity_) {
      bytes_.reset();
      bytes_ = std::make_unique_for_overwrite<char[]>(size);
      capacity_ = size;
    }
    return bytes_.get();
  }
  // The first size bytes, written since Take, are in use.
  void Use(std::size_t size) { used_ = size; }
  // Forgets the bytes; the storage goes too when it is larger than keep.
  void Release(std::size_t keep) {
    used_ = 0;
    if (capacity_ > keep) {
      bytes_.reset();
      capacity_ = 0;
    }
  }
  const char* get() const { return bytes_.get(); }

 private:
  void CopyFrom(const DumpStorage& other) {
    std::copy_n(other.bytes_.get(), other.used_, Take(other.used_));
    Use(other.used_);
  }

  std::unique_ptr<char[]> bytes_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
};

class TTextObject {
 public:
  TTextObject();

  // Settings; the operations read them directly.
  TTextTypes TextType = ttIndexed;
  TObjectStyle TextStyle = BlanshStyle;
  bool NoErrors = false;       // INI load: do not look for gaps in the block numbering
  bool AsciiZ = false;         // sizes count one terminating zero byte per text
  bool CRC = false;            // blank-form headers carry the 0x80 flag and a checksum
  bool SingleLine = false;     // reading removes the line breaks inside a text
  bool ClearBounds = false;    // EraseSpace trims blanks and tabs at both ends
  bool LinuxFormat = false;    // reading returns line breaks as LF alone
  std::int32_t TextAlign = 1;  // sizes are rounded up to a multiple of this

  std::string FileName;    // INI dump path, assigned before New
  std::int32_t Count = 0;  // blocks written since New, or found by the last INI load

  // Style dispatch. New returns Status (INI) or 0 (blank form).
  // INI writing raises Error("Cannot create file %s") when the dump cannot be created or
  // appended to, and Error("Stream write error: PATH") when a block does not reach the file;
  // New(omRead) raises Error("Cannot open file %s") for a dump that exists but cannot be read.
  int New(TOpenModes mode);
  std::string Read();
  // The same text as Read, as a view into the loaded dump where it stands there as it reads,
  // otherwise in scratch. Valid until the next New, load or write.
  std::string_view ReadView(std::string& scratch);
  void Write(const std::string& text, const char16_t* wide = nullptr);
  void Rewrite(const std::string& text, const char16_t* wide = nullptr);
  int GetSize();
  void SetPosition(int position);
  int GetPosition();

  // Style-neutral string helpers.
  int GetStringLength(const std::string& s) const;
  static std::string ClearString(std::string s);
  std::string EraseSpace(std::string s) const;

  // INI style. A wide text is written up to (not including) its zero code unit; a UTF-16LE
  // dump starts with the byte-order mark FF FE, and its reads return the block's raw bytes
  // (closing CR LF included) and one zero byte. In write mode GetIniPos gives the number of
  // the next block. After a failed load (Status not 0) reads give "#OUT_OF_TEXT#", sizes -1,
  // GetIniPos the position as it stands, and SetIniPos changes nothing.
  int NewINI(TOpenModes mode);
  void WriteINI(const std::string& text, const char16_t* wide);
  std::string ReadINI();
  std::string MakeString(const std::string& s) const;
  int GetIniSize();
  int GetCurrentLength();
  void SetIniPos(int number);
  int GetIniPos();
  // Whether the loaded 8-bit dump heads its blocks as the writer does: "[0x%08X]" numbered 0,
  // 1, 2, ... in order. Hand edits can break that, and reads then pair texts only loosely.
  bool HeadsAsWritten() const;

  // Blank-form style.
  void NewBlansh();
  void WriteBlansh(const std::string& text);
  std::string ReadBlansh();
  void RewriteBlansh(const std::string& text);
  int GetBlanshSize() const;
  int GetBlanshPos() const;
  void SetBlanshPos(int index);
  // Replaces the blank-form dump by the lines of a file; false when the path does not exist.
  bool LoadText(const std::string& path);
  // Saves the blank-form lines as a string-list file that LoadText reads back.
  void SaveText(const std::string& path) const;

  // State, for owners and tests.
  std::uint32_t Status() const { return status_; }
  std::uint32_t BufferSize() const { return buffer_size_; }
  TOpenModes OpenMode() const { return open_mode_; }
  std::int32_t LineIndex() const { return line_index_; }
  const std::vector<std::string>& Lines() const;
  const std::vector<std::string>& Messages() const { return messages_; }

 private:
  // One "[0x%08X]" (or bare "0x%08X") occurrence in the loaded data, for the text searches.
  struct KeyHit {
    std::uint32_t number;
    std::uint32_t offset;
  };

  void PreloadINI();
  void PreloadUniINI();
  std::string GetCharString(std::size_t block, bool bracketed);
  // Where GetCharString's text stands in the loaded data; found false for "#NO_TEXT#".
  struct TextSpan {
    std::uint32_t offset;
    std::uint32_t length;
    bool found;
  };
  TextSpan CharSpan(std::size_t block, bool bracketed);
  // The keys of a loaded INI dump go into lines_ only when asked for: most loads never need
  // them, and a string per block costs a dump of 200,000 blocks 16 MB of fresh memory.
  void SettleLines() const;
  bool HeadAt(std::uint32_t offset, std::uint32_t number) const;
  std::int64_t FindKey(std::uint32_t number, std::uint32_t from, bool bracketed);
  void IndexKeys(bool bracketed);
  void ReleaseBuffer();
  // Records a head found by a loader; expected is the number the next head should carry.
  void NoteLoadedHead(std::uint32_t number, std::uint32_t block_start, std::uint32_t& expected);
  // Shared beginning and end of both loaders: reset, read the file; add the closing key and
  // drop everything again when the numbering had a gap.
  void StartPreload();
  void FinishPreload(std::uint32_t expected);
  void ClearIniIndex();
  // Writes bytes to FileName, re-creating it ("wb") or appending ("ab"), flushed and closed.
  void WriteDumpBytes(const std::string& bytes, bool create) const;

  std::uint32_t status_ = 0;
  std::uint32_t buffer_size_ = 0;
  TOpenModes open_mode_ = omRead;
  // Loaded INI dump, followed by zero bytes. The storage is kept for the next load (up to a
  // limit), so that a run over many dumps does not take fresh pages for each.
  DumpStorage buffer_;
  std::uint32_t data_end_ = 0;  // first zero byte of an 8-bit dump
  bool loaded_wide_ = false;    // the loaded dump is UTF-16LE
  std::uint32_t cursor_ = 0;    // start of the block being searched
  std::vector<std::uint32_t> block_starts_;
  std::vector<std::uint32_t> head_starts_;
  std::vector<std::uint32_t> numbers_;  // block numbers of lines_, closing key included
  std::vector<KeyHit> bracketed_keys_;  // sorted by number, then offset
  std::vector<KeyHit> bare_keys_;
  bool bracketed_indexed_ = false;
  bool bare_indexed_ = false;
  std::int32_t position_ = 0;
  std::int32_t line_index_ = 0;
  mutable std::vector<std::string> lines_;
  mutable bool lines_pending_ = false;  // lines_ still to be made from numbers_
  std::vector<std::string> messages_;
};

}  // namespace quorrin
