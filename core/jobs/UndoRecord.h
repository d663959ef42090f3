#pragma once
// The undo record of one insertion run: what the run is about to overwrite in game files,
// kept (and synced) before it is overwritten, so that the run can be undone after it ended,
// failed or was killed.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/BufferedFileReader.h"
#include "common/ChangeJournal.h"
#include "common/FileStream.h"

namespace quorrin {

// A record is a directory holding "journal" (an append-only list of entries, each closed by a
// checksum, so that a tail torn by a crash is recognised and ignored) and "kept-N", the
// previous files of files replaced whole. It is complete once its last entry is the end mark.
class UndoRecord : public ChangeJournal {
 public:
  // Creates record_dir (and its parent) and an empty journal, all on the disk when this
  // returns. Raises "Cannot create folder %s" when record_dir exists or cannot be made.
  explicit UndoRecord(std::string record_dir);
  UndoRecord(const UndoRecord&) = delete;
  UndoRecord& operator=(const UndoRecord&) = delete;

  void BeforeReplace(const std::string& path) override;
  void BeforeOverwrite(FileStream& file, std::int64_t offset, std::int64_t count) override;
  void AfterCreatingTemporary(const std::string& path) override;
  void Sync() override;

  // Syncs every game file it was told about, notes their sizes and marks the record complete.
  // When that fails, or an entry could not be written whole, the journal is closed incomplete
  // and the error raised: such a record is rolled back as an interrupted run's.
  void Complete();
  // Told about nothing: the run changed no game file.
  bool Empty() const { return touched_.empty(); }
  // The bytes the record holds: the journal and the kept files.
  std::int64_t Size() const { return size_; }
  const std::string& Dir() const { return dir_; }

 private:
  void AppendEntry(char kind, const std::string& path, std::int64_t a, std::int64_t b,
                   BufferedFileReader* data, std::int64_t data_count);

  std::string dir_;
  std::string journal_path_;
  FileStream journal_;
  std::set<std::string> touched_;
  std::set<std::string> kept_whole_;
  std::vector<std::string> unsynced_files_;
  bool directory_unsynced_ = false;
  std::int64_t kept_count_ = 0;
  std::int64_t size_ = 0;
  std::string last_given_;  // the last path BeforeOverwrite was given, and its absolute form
  std::string last_absolute_;
  // The file whose areas are being told, read through one buffer. Nothing writes it before
  // the next Sync, so its size and bytes hold till then: areas told one after another cost
  // one read per buffer, not a seek, a size query and a read each.
  FileStream* area_file_ = nullptr;
  std::int64_t area_file_size_ = 0;
  std::unique_ptr<BufferedFileReader> area_reader_;
  // The error of an entry that failed half-written: nothing may follow it in the journal.
  std::string broken_;
};

struct RollBackReport {
  bool was_complete = false;          // false: the run was interrupted
  std::int64_t runs = 1;              // the insertion runs undone: more for a folded record
  std::int64_t files_restored = 0;    // game files put back as they were before the run
  std::vector<std::string> warnings;  // files that changed after the run, or went missing
};

// Whether record_dir holds a record whose run ended (by success or by an error).
bool UndoRecordIsComplete(const std::string& record_dir);

// Puts back everything the record kept, newest change first, restores the lengths of files
// overwritten in place, syncs the game files and only then removes the record: a rollback
// that is itself interrupted can be run again.
RollBackReport RollBackUndoRecord(const std::string& record_dir);

}  // namespace quorrin
