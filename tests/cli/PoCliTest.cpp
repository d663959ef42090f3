// quorrin-cli po export and po import, between an extraction and an insertion run.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

using test::ReadFile;
using test::WriteFile;

class PoCli : public ::testing::Test {
 protected:
  test::CliResult Run(std::vector<std::string> args) { return test::RunCliArgs(std::move(args)); }

  // A script and a text split in windows-1251, extracted into out/.
  void Extract() {
    WriteFile(dir / "game/talk.txt", "#\"\xCF\xF0\xE8\xE2\xE5\xF2\" #\"two\nlines\"\r\n");
    WriteFile(dir / "game/menu.txt", "[0x00000000]\r\n\xC8\xE3\xF0\xE0\r\n");
    WriteFile(dir / "game/ui.rsc", "menu.txt\r\n");
    ASSERT_EQ(Run({"run", "--target", dir / "out", dir / "game/talk.txt"}).status, 0);
    ASSERT_EQ(Run({"run", "--target", dir / "out/ui", dir / "game/ui.rsc"}).status, 0);
    WriteFile(dir / "out/all.lst", "result.log\r\nui/result.log\r\n");
  }

  static void Translate(std::string& po, const std::string& context, const std::string& text) {
    const std::size_t at = po.find("msgctxt \"" + context + "\"\n");
    ASSERT_NE(at, std::string::npos) << po;
    const std::size_t str = po.find("\nmsgstr \"\"\n", at);
    po.replace(str, 11, "\nmsgstr \"" + text + "\"\n");
  }

  test::TempDir dir;
};

TEST_F(PoCli, ExportTranslateImportAndInsert) {
  Extract();
  const std::string po = dir / "game.po";
  auto out = Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "Exported 3 messages (0 translated) to " + po + ".\n");
  if (std::system("msgfmt --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + po + "' 2>/dev/null").c_str()), 0);
  }

  std::string text = ReadFile(po);
  Translate(text, "talk.txt:0", "Пока");
  Translate(text, "talk.txt:1", "drei\\nZeilen\\nhier");
  Translate(text, "ui.txt:0", "Игра!");
  WriteFile(po, text);
  auto in = Run({"po", "import", "--encoding", "windows-1251", dir / "out/result.log",
                 dir / "out/ui/result.log", po});
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out,
            "Imported 3 messages into 2 files; passed over 0 untranslated and 0 fuzzy; "
            "0 warnings.\n");
  // The game is untouched until the insertion run.
  EXPECT_EQ(ReadFile(dir / "game/menu.txt"), "[0x00000000]\r\n\xC8\xE3\xF0\xE0\r\n");
  ASSERT_EQ(Run({"run", "--type", "lst", "--target", dir / "out", dir / "out/all.lst"}).status, 0);
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"\xCF\xEE\xEA\xE0\" #\"drei\nZeilen\nhier\"\r\n");
  EXPECT_EQ(ReadFile(dir / "game/menu.txt"), "[0x00000000]\r\n\xC8\xE3\xF0\xE0!\r\n");
}

TEST_F(PoCli, FaultsExitWithOneAndNameTheFile) {
  Extract();
  const std::string po = dir / "game.po";
  ASSERT_EQ(Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po}).status, 0);
  std::string text = ReadFile(po);
  Translate(text, "talk.txt:0", "日本");
  WriteFile(po, text);
  const std::string dump = ReadFile(dir / "out/talk.txt");
  auto in = Run({"po", "import", "--encoding", "windows-1251", dir / "out/all.lst", po});
  EXPECT_EQ(in.status, 1);
  EXPECT_NE(in.err.find("U+65E5 '日'"), std::string::npos) << in.err;
  EXPECT_NE(in.err.find(po), std::string::npos) << in.err;
  EXPECT_EQ(ReadFile(dir / "out/talk.txt"), dump);

  auto unknown = Run({"po", "export", "--encoding", "klingon-8", dir / "out/all.lst", po});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Unknown encoding: klingon-8\n");
  auto missing = Run({"po", "import", dir / "out/all.lst", dir / "nothing.po"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(dir / "nothing.po"), std::string::npos) << missing.err;
}

TEST_F(PoCli, UsageErrorsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"po"},
      {"po", "export"},
      {"po", "export", dir / "only.po"},
      {"po", "import", "--encoding"},
      {"po", "translate", "a.log", "b.po"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(args.size());
    EXPECT_EQ(Run(args).status, 2);
  }
}

}  // namespace
}  // namespace quorrin::cli
