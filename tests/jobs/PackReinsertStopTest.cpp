// Pack reinsertion, with the edited files read ahead on a second thread, stopped by the user or
// ended by a failure part-way: the packs hold what putting the files back one after another in
// directory order leaves, and undo gives back the original pack byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/Errors.h"
#include "common/FaultPlan.h"
#include "common/StringList.h"
#include "jobs/ProcessingRun.h"
#include "jobs/UndoStore.h"
#include "support/FileSizeLimit.h"
#include "support/OrderedPack.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

using Order = test::AreaOrder;

// More entries than the edited files read ahead at a time (4096), so that the window turns over
// before the failures below.
constexpr std::size_t kEntries = 5001;
constexpr std::size_t kFailing = 4501;

// Entry i edited so that its size always changes, and with it the pack: even entries shrink by
// a byte and stay in place, odd ones grow by two and move to the end. No edit needs the pack's
// own bytes read to be planned, so that only the read-ahead thread opens and reads files while
// the pack is planned.
std::string Edit(const std::string& data, std::size_t i) {
  return i % 2 == 0 ? data.substr(0, data.size() - 1) : data + "zz";
}

// kEntries entries (never the fill byte 'p') in directory or shuffled order, then a megabyte
// that belongs to no entry: the pack is much larger than the undo record of its edits. The area
// last in the file belongs to an entry that shrinks, so that no entry could grow into the bytes
// behind it.
test::BuiltPack MakePack(Order order, unsigned seed) {
  return test::MakeOrderedPack({kEntries, order, seed, std::size_t{1} << 20, true});
}

// The pack after the edits of the entries put() picks went in, one after another in directory
// order.
std::string PutBack(const test::BuiltPack& pack, const std::function<bool(std::size_t)>& put) {
  return test::PutBackInTurn(pack, Edit, put);
}

// Whether a pack holds the bytes expected; tells the first that differs rather than printing a
// megabyte.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  const auto differ = std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end());
  return ::testing::AssertionFailure()
         << actual.size() << " bytes where " << expected.size()
         << " were expected, the first difference at offset " << (differ.first - actual.begin());
}

bool All(std::size_t) {
  return true;
}

// A pack in the game folder, extracted, its log and its edited files.
struct EditedPack {
  test::BuiltPack built;
  std::string path;
  std::string log;
  std::vector<std::string> files;  // in directory order
};

class PackReinsertStop : public ::testing::TestWithParam<Order> {
 protected:
  void SetUp() override {
    target = temp / "out";
    Prepare(first, "first", 7);
    Prepare(second, "second", 8);
  }

  // A front end starts every run afresh.
  void Run(TJobKind kind, const StringList& items) {
    status = std::make_unique<test::FakeStatus>();
    stop = false;
    session = std::make_unique<JobSession>(*status, &stop);
    session->Inputs.TargetDir = target;
    session->Inputs.JobKind = kind;
    session->Inputs.JobList = items;
    session->Inputs.GrowPacks = true;
    status->progress_hook = [this] {
      if (on_progress) on_progress(*status);
    };
    ProcessRun(*session);
  }

  // Runs the insertion of items; returns its error, empty when there was none.
  std::string Insert(const StringList& items) {
    try {
      Run(jkLog, items);
    } catch (const Error& e) {
      return e.what();
    }
    return "";
  }

  void Prepare(EditedPack& pack, const std::string& name, unsigned seed) {
    pack.built = MakePack(GetParam(), seed);
    pack.path = temp / ("game/" + name + ".wga");
    WriteFile(pack.path, pack.built.bytes);
    Run(jkDataPack, {pack.path});
    pack.log = test::PathBelow(target, name + ".log");
    fs::rename(test::PathBelow(target, "result.log"), pack.log);
    const StringList lines = LoadStringList(pack.log);
    ASSERT_EQ(lines.size(), 2 + kEntries);
    pack.files.assign(lines.begin() + 2, lines.end());
    for (std::size_t i = 0; i < kEntries; ++i) {
      ASSERT_EQ(ReadFile(pack.files[i]), pack.built.entries[i].data) << pack.files[i];
      WriteFile(pack.files[i], Edit(pack.built.entries[i].data, i));
    }
  }

  // Undo of the last run gives back both packs as they were built.
  void ExpectUndoRestores() {
    UndoLastInsertion(target);
    EXPECT_TRUE(SameBytes(ReadFile(first.path), first.built.bytes));
    EXPECT_TRUE(SameBytes(ReadFile(second.path), second.built.bytes));
  }

  bool Stopped() const {
    return std::find(status->results.begin(), status->results.end(), kStoppedByUser) !=
           status->results.end();
  }

  test::TempDir temp;
  std::string target;
  EditedPack first;
  EditedPack second;
  std::unique_ptr<test::FakeStatus> status;
  std::atomic<bool> stop{false};
  std::unique_ptr<JobSession> session;
  std::function<void(test::FakeStatus&)> on_progress;
};

// A stop is seen after the file being written: a stop while a pack is planned writes none of
// its files (its undo record is complete all the same), counts them left out, and leaves the
// items after it alone.
TEST_P(PackReinsertStop, AStopWritesNothingMoreAndUndoRestores) {
  struct Case {
    const char* what;
    const char* caption;  // the user asks to stop while this shows,
    int progress;         // once the pack's bar is this far
    bool first_put_back;
  };
  const Case cases[] = {
      {"as the first pack starts", "Processing first.wga...", 0, false},
      {"half-way through the first pack's directory", "Processing first.wga...", 50, false},
      {"with the first pack's directory read", "Processing first.wga...", 100, false},
      {"half-way through the second pack's directory", "Processing second.wga...", 50, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    on_progress = [&](test::FakeStatus& s) {
      if (!s.messages.empty() && s.messages.back() == c.caption && s.progress >= c.progress)
        stop = true;
    };
    EXPECT_EQ(Insert({first.log, second.log}), "");
    on_progress = nullptr;

    EXPECT_TRUE(SameBytes(ReadFile(first.path),
                          c.first_put_back ? PutBack(first.built, All) : first.built.bytes));
    EXPECT_TRUE(SameBytes(ReadFile(second.path), second.built.bytes));
    const auto entries = static_cast<std::int64_t>(kEntries);
    EXPECT_EQ(session->Outcome.Tally.put_back, c.first_put_back ? entries : 0);
    EXPECT_EQ(session->Outcome.Tally.left_out, entries);
    EXPECT_TRUE(session->Outcome.Stopped);
    EXPECT_TRUE(Stopped());
    ExpectUndoRestores();
  }
}

// An edited file that cannot be opened or read ends the run while the pack is planned, before
// its first write; a full disk ends it at the first file that does not fit, and nothing after
// that file is written. Either way the error names the file and keeps the system's reason.
TEST_P(PackReinsertStop, AFailurePartWayWritesNothingAfterItAndUndoRestores) {
  enum class Fault { Open, Read, Removed, Directory, DiskFull, DiskFullInCopy };
  struct Case {
    const char* what;
    Fault fault;
  };
  const Case cases[] = {
      {"an edited file fails to open", Fault::Open},
      {"an edited file fails to read", Fault::Read},
      {"an edited file removed after the log was written", Fault::Removed},
      {"a directory where an edited file was", Fault::Directory},
      {"the disk fills while the pack is written", Fault::DiskFull},
      // A file past the size read whole is opened again to be written, and copied by the system.
      {"the disk fills in a copy by the system", Fault::DiskFullInCopy},
  };
  static_assert(kFailing % 2 == 1, "the failing entry grows and moves to the end");
  const std::string failing_file = first.files[kFailing];
  const std::string before_failing =
      PutBack(first.built, [](std::size_t i) { return i < kFailing; });
  const std::string edited_failing = Edit(first.built.entries[kFailing].data, kFailing);
  const std::string large_failing((std::size_t{1} << 20) + 100, 'L');
  // What the error says after its sentence: the log and its line that led to the pack.
  const std::string in_log = " (replaying " + first.log + ", line 2).";
  const std::string reason_eio = std::generic_category().message(EIO);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Planned faults count from the end of the directory's walk, when the read-ahead starts:
    // from there on only it opens and reads files until the pack is planned.
    bool armed = false;
    on_progress = [&](test::FakeStatus& s) {
      if (armed || s.messages.empty() || s.messages.back() != "Processing first.wga..." ||
          s.progress != 100)
        return;
      armed = true;
      if (c.fault == Fault::Open) ArmFault(FaultStep::Open, kFailing + 1);
      if (c.fault == Fault::Read) ArmFault(FaultStep::Read, kFailing + 1);
    };
    if (c.fault == Fault::Removed) fs::remove(failing_file);
    if (c.fault == Fault::Directory) {
      fs::remove(failing_file);
      fs::create_directory(failing_file);
    }
    const bool copy = c.fault == Fault::DiskFullInCopy;
    if (copy) WriteFile(failing_file, large_failing);
    // The disk takes a little of the failing file.
    const std::size_t limit = before_failing.size() + (copy ? 4096 : 1);
    std::string error;
    {
      std::optional<test::FileSizeLimit> full_disk;
      if (c.fault == Fault::DiskFull || copy) {
        full_disk.emplace(limit);
        QUORRIN_REQUIRE_FILE_SIZE_LIMIT(*full_disk);
      }
      error = Insert({first.log});
    }
    on_progress = nullptr;
    const bool fired = DisarmFault();
    EXPECT_TRUE(armed);
    EXPECT_EQ(fired, c.fault == Fault::Open || c.fault == Fault::Read);

    const std::string pack = ReadFile(first.path);
    switch (c.fault) {
      case Fault::Open:
      case Fault::Read: {
        ASSERT_TRUE(error.ends_with(in_log)) << error;
        const std::string sentence = error.substr(0, error.size() - in_log.size()) + ".";
        const std::string text = c.fault == Fault::Open ? "Cannot open file " + failing_file
                                                        : "Stream read error: " + failing_file;
        EXPECT_TRUE(test::IsFailureText(sentence, text, std::errc::io_error)) << error;
        EXPECT_NE(error.find(reason_eio), std::string::npos) << error;
        // Nothing was written: the plan never got to its end.
        EXPECT_TRUE(SameBytes(pack, first.built.bytes));
        EXPECT_EQ(session->Outcome.Tally.put_back, 0);
        break;
      }
      case Fault::Removed:
      case Fault::Directory: {
        // The entry stays as it was, and every other file goes in.
        EXPECT_EQ(error, "");
        EXPECT_TRUE(
            SameBytes(pack, PutBack(first.built, [](std::size_t i) { return i != kFailing; })));
        EXPECT_EQ(session->Outcome.Tally.put_back, static_cast<std::int64_t>(kEntries) - 1);
        const bool directory = c.fault == Fault::Directory;
        EXPECT_EQ(session->Outcome.Tally.left_out, directory ? 1 : 0);
        if (directory) {
          EXPECT_NE(std::find(status->results.begin(), status->results.end(),
                              failing_file + " is a directory, not a file; entry left unchanged."),
                    status->results.end());
          fs::remove(failing_file);
        }
        WriteFile(failing_file, edited_failing);
        break;
      }
      case Fault::DiskFull:
      case Fault::DiskFullInCopy: {
        const std::string tail = " Before the error " + std::to_string(kFailing) +
                                 " files were put back; undo restores them (quorrin-cli undo "
                                 "--target " +
                                 target + ", or Undo last insertion).";
        ASSERT_TRUE(error.ends_with(in_log + tail)) << error;
        const std::string sentence =
            error.substr(0, error.size() - in_log.size() - tail.size()) + ".";
        EXPECT_TRUE(test::IsFailureText(sentence, "Stream write error: " + first.path,
                                        std::errc::file_too_large))
            << error;
        // Every file before the failing one, what of it fitted, and nothing after it.
        const std::string& failing_bytes = copy ? large_failing : edited_failing;
        EXPECT_TRUE(SameBytes(
            pack, before_failing + failing_bytes.substr(0, limit - before_failing.size())));
        EXPECT_EQ(session->Outcome.Tally.put_back, static_cast<std::int64_t>(kFailing));
        if (copy) WriteFile(failing_file, edited_failing);
        break;
      }
    }
    ExpectUndoRestores();
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, PackReinsertStop,
                         ::testing::Values(Order::Directory, Order::Shuffled));

}  // namespace
}  // namespace quorrin
