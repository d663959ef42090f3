// Runs from the window over real data packs: extraction into a new directory, then the
// edited entry put back through the result log.
#include <gtest/gtest.h>
#include <QTimer>

#include "FakeFormDialogs.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "jobs/FileTypes.h"
#include "support/PackBuilder.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// One group of two entries: a.tga with data, b.wave without.
std::string TinyPack(const std::string& data) {
  std::string bytes = U32(54) + "TAG!" + U32(3) + "xyz" + U32(2);
  bytes += U32(5) + "a.tga" + U32(54) + U32(static_cast<std::uint32_t>(data.size()));
  bytes += U32(6) + "b.wave" + U32(0) + U32(0);
  return bytes + data;
}

class PackRunTest : public ::testing::Test {
 protected:
  std::string Pack(const std::string& name, const std::string& data) {
    WriteFile(dir / name, TinyPack(data));
    return dir / name;
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  app::TMainForm form{&dialogs};
};

TEST_F(PackRunTest, ExtractionWritesTheEntriesAndResultLogThenInsertionPutsThemBack) {
  const std::string data = std::string(100, 'A');
  const std::string pack = Pack("data.wga", data);
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  dialogs.directory = dir / "out/new";
  ProcessAndWait(form);

  const std::string entry = dir / "out/new/data/TGA/0000_a.tga";
  EXPECT_EQ(ReadFile(entry), data);
  EXPECT_EQ(ReadFile(dir / "out/new/result.log"),
            "#Format: WGA\r\n#Source: " + pack + "\r\n" + entry + "\r\nNULL\r\n");
  EXPECT_EQ(dialogs.boxes,
            (std::vector<std::string>{"Extraction finished|Operation complete!\n1 file (100 bytes) "
                                      "extracted into " +
                                      dir / "out/new" + ", listed in " +
                                      dir / "out/new/result.log" + "; 0 left out."}));
  EXPECT_TRUE(form.Results->toPlainText().contains("Total 100 bytes extracted."));
  // The pane holds the run's total and summary: they can be saved.
  EXPECT_TRUE(form.SaveLog->isEnabled());
  EXPECT_FALSE(form.Stop->isEnabled());
  EXPECT_EQ(form.Progress->value(), 0);
  EXPECT_EQ(form.CurrentMessage->text(), "1 data pack") << "the run's caption gives way";

  // The translator edits the entry; the log goes back in as a job of kind "log".
  WriteFile(entry, std::string(100, 'B'));
  dialogs.confirm = true;
  dialogs.WillSelect({dir / "out/new/result.log"}, 5);
  form.BAddLogClick();
  EXPECT_EQ(form.Session().Inputs.JobKind, jkLog);
  ProcessAndWait(form);
  EXPECT_EQ(ReadFile(pack), TinyPack(std::string(100, 'B')));
  EXPECT_TRUE(dialogs.errors.empty());
}

// An insertion run says what it did: the last line of the results, and the completion box
// under its first line.
TEST_F(PackRunTest, InsertionEndsWithItsSummaryInTheResultsAndTheCompletionBox) {
  const std::string pack = Pack("data.wga", std::string(100, 'A'));
  dialogs.WillSelect({pack}, 1);
  form.BAddLogClick();
  dialogs.directory = dir / "out";
  ProcessAndWait(form);
  WriteFile(dir / "out/data/TGA/0000_a.tga", std::string(101, 'B'));  // no longer fits
  dialogs.confirm = true;

  dialogs.WillSelect({dir / "out/result.log"}, 5);
  form.BAddLogClick();
  ProcessAndWait(form);
  const std::string summary = "0 files put back, 1 left out, 0 unchanged.";
  EXPECT_EQ(dialogs.boxes.back(),
            "Put back|1 file was left out: 0000_a.tga is 1 bytes larger than its place in "
            "data.wga. Check (F6) lists every such file; Grow packs puts larger files at the end "
            "of the pack.\n" +
                summary);
  EXPECT_EQ(dialogs.box_icons.back(), FakeFormDialogs::Icon::Warning);
  const QStringList lines = form.Results->toPlainText().split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].endsWith(" greater by 1 bytes."));
  EXPECT_EQ(lines[1].toStdString(), "No game file was changed; no undo record kept.");
  EXPECT_EQ(lines[2].toStdString(), summary);
  EXPECT_TRUE(form.SaveLog->isEnabled());
  EXPECT_EQ(ReadFile(pack), TinyPack(std::string(100, 'A')));
}

TEST_F(PackRunTest, StopClickedWhileAPackIsExtractedEndsTheRunAfterIt) {
  const std::string first = Pack("first.wga", "1234");
  const std::string second = Pack("second.wga", "5678");
  bool stop_was_enabled = false;
  // The click comes while the run goes on, after the first pack, with Stop enabled.
  app::TMainForm form(&dialogs, StopAfter(first, [&] {
    stop_was_enabled = form.Stop->isEnabled();
    form.Stop->click();
  }));
  dialogs.WillSelect({first, second}, 1);
  form.BAddLogClick();
  form.show();
  dialogs.directory = dir / "out";
  ProcessAndWait(form);
  EXPECT_TRUE(stop_was_enabled);
  EXPECT_TRUE(std::filesystem::exists(dir / "out/first/TGA/0000_a.tga"));
  EXPECT_FALSE(std::filesystem::exists(dir / "out/second"));
  EXPECT_TRUE(form.Results->toPlainText().contains("Stopped by user."));
  EXPECT_EQ(ReadFile(dir / "out/result.log"), "#Format: WGA\r\n#Source: " + first + "\r\n" +
                                                  (dir / "out/first/TGA/0000_a.tga") +
                                                  "\r\nNULL\r\n");
}

}  // namespace
}  // namespace quorrin::test
