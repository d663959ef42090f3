// quorrin-cli po export and po import, between an extraction and an insertion run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "cli/CliRunner.h"
#include "support/TestFiles.h"

namespace quorrin::cli {
namespace {

using test::ReadFile;
using test::WriteFile;

// Each test works in its own temporary dir: game/ holds the sources, out/ the extraction and
// out/all.lst the project list.
class PoCli : public ::testing::Test {
 protected:
  test::CliResult Run(std::vector<std::string> args) { return test::RunCliArgs(std::move(args)); }

  // A script and a text split in windows-1251, extracted into out/.
  void Extract() {
    // The second quoted string holds a newline; both strings are windows-1251 bytes, which export
    // converts with --encoding.
    WriteFile(dir / "game/talk.txt", "#\"\xCF\xF0\xE8\xE2\xE5\xF2\" #\"two\nlines\"\r\n");
    WriteFile(dir / "game/menu.txt", "[0x00000000]\r\n\xC8\xE3\xF0\xE0\r\n");
    WriteFile(dir / "game/ui.rsc", "menu.txt\r\n");
    // No --type is given, so each type follows the extension: txt for the script, rsc for the
    // resource list.
    ASSERT_EQ(Run({"run", "--target", dir / "out", dir / "game/talk.txt"}).status, 0);
    ASSERT_EQ(Run({"run", "--target", dir / "out/ui", dir / "game/ui.rsc"}).status, 0);
    // The list names both logs relative to out/, with CRLF line ends.
    WriteFile(dir / "out/all.lst", "result.log\r\nui/result.log\r\n");
  }

  // Translates the message that the context and msgid lines given begin.
  static void Translate(std::string& po, const std::string& message, const std::string& text) {
    // The message argument holds the context and the start of the msgid as the po lays them out,
    // so the search lands on that message's msgctxt line.
    const std::size_t at = po.find("msgctxt \"" + message + "\"\n");
    ASSERT_NE(at, std::string::npos) << po;
    const std::size_t str = po.find("\nmsgstr \"\"\n", at);
    // An untranslated message ends in msgstr "" on its own line, 11 bytes counting both newlines;
    // text is inserted as written, so callers escape a newline as \\n.
    po.replace(str, 11, "\nmsgstr \"" + text + "\"\n");
  }

  test::TempDir dir;
};

TEST_F(PoCli, ExportTranslateImportAndInsert) {
  Extract();
  const std::string po = dir / "game.po";
  auto out = Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po});
  ASSERT_EQ(out.status, 0) << out.err;
  // Three messages: two from the script's quoted strings and one from ui.txt's single line.
  EXPECT_EQ(out.out, "Exported 3 messages (0 translated) to " + po + ".\n");
  // The msgfmt check runs only where msgfmt is installed and otherwise is skipped.
  if (std::system("msgfmt --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + po + "' 2>/dev/null").c_str()), 0);
  }

  std::string text = ReadFile(po);
  Translate(text, "talk.txt\"\nmsgid \"Привет", "Пока");
  // A msgid holding a newline is written as an empty first line followed by one line per part, and
  // the search key follows that layout.
  Translate(text, "talk.txt\"\nmsgid \"\"\n\"two\\n\"\n\"lines", "drei\\nZeilen\\nhier");
  Translate(text, "ui.txt", "Игра!");
  WriteFile(po, text);
  auto in = Run({"po", "import", "--encoding", "windows-1251", dir / "out/result.log",
                 dir / "out/ui/result.log", po});
  ASSERT_EQ(in.status, 0) << in.err;
  EXPECT_EQ(in.out, "Imported 3 messages into 2 files; passed over 0 untranslated and 0 fuzzy.\n");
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
  // A text with no windows-1251 form: import names the character by code point along with the po
  // file, imports nothing and leaves the dumps as they were.
  Translate(text, "talk.txt", "日本");
  WriteFile(po, text);
  const std::string dump = ReadFile(dir / "out/talk.txt");
  auto in = Run({"po", "import", "--encoding", "windows-1251", dir / "out/all.lst", po});
  EXPECT_EQ(in.status, 1);
  EXPECT_NE(in.err.find("U+65E5 '日'"), std::string::npos) << in.err;
  EXPECT_NE(in.err.find(po), std::string::npos) << in.err;
  EXPECT_TRUE(in.err.ends_with(". Nothing was imported.\n")) << in.err;
  EXPECT_EQ(ReadFile(dir / "out/talk.txt"), dump);

  auto unknown = Run({"po", "export", "--encoding", "klingon-8", dir / "out/all.lst", po});
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err, "Unknown encoding: klingon-8\n");
  // Import without --encoding of a po file that is not there: the message names the file.
  auto missing = Run({"po", "import", dir / "out/all.lst", dir / "nothing.po"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find(dir / "nothing.po"), std::string::npos) << missing.err;
  EXPECT_TRUE(missing.err.ends_with(". Nothing was imported.\n")) << missing.err;
}

TEST_F(PoCli, ATemplateHasNoTranslations) {
  Extract();
  const std::string po = dir / "game.po";
  ASSERT_EQ(Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po}).status, 0);
  std::string text = ReadFile(po);
  Translate(text, "ui.txt", "Игра!");
  WriteFile(po, text);
  ASSERT_EQ(Run({"po", "import", "--encoding", "windows-1251", dir / "out/all.lst", po}).status, 0);
  const std::string pot = dir / "game.pot";
  auto out =
      Run({"po", "export", "--template", "--encoding", "windows-1251", dir / "out/all.lst", pot});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, "Exported a template of 3 messages to " + pot + ".\n");
  const std::string written = ReadFile(pot);
  EXPECT_EQ(written.find("Игра!"), std::string::npos) << written;
  // The template's header entry is marked fuzzy with an empty msgid and records the encoding
  // chosen.
  EXPECT_NE(written.find("#, fuzzy\nmsgid \"\"\n"), std::string::npos) << written;
  EXPECT_NE(written.find("X-Quorrin-Encoding: windows-1251"), std::string::npos) << written;
  if (std::system("msgfmt --version >/dev/null 2>&1") == 0) {
    EXPECT_EQ(std::system(("msgfmt -c -o /dev/null '" + pot + "' 2>/dev/null").c_str()), 0);
  }
}

TEST_F(PoCli, MessagesOfAnotherSourceExitWithThreeAndAreListed) {
  Extract();
  const std::string po = dir / "game.po";
  ASSERT_EQ(Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po}).status, 0);
  std::string text = ReadFile(po);
  Translate(text, "ui.txt", "Игра!");
  // An added message for talk.txt whose msgid is not the script's text: it is passed over and
  // listed, the rest still import, and the exit status is 3.
  text += "\nmsgctxt \"talk.txt\"\nmsgid \"Gone\"\nmsgstr \"Weg\"\n";
  WriteFile(po, text);
  auto in = Run({"po", "import", "--encoding", "windows-1251", dir / "out/all.lst", po});
  EXPECT_EQ(in.status, 3) << in.err;
  // One imported from ui.txt, while the script's two messages still have empty msgstr and count as
  // untranslated.
  EXPECT_EQ(in.out,
            "Imported 1 message into 1 file; passed over 2 untranslated and 0 fuzzy.\n"
            "1 message whose source text is not the game's was passed over: talk.txt \"Gone\".\n");
}

TEST_F(PoCli, AnEarlierVersionsTreeExportsItsCurrentTextsAndSaysSoOnce) {
  Extract();
  // Without talk.dmp and ui.orig, the copies of the texts as extracted, export takes the msgids
  // from the files as they are now and names both files in one note.
  std::filesystem::remove(dir / "out/talk.dmp");
  std::filesystem::remove(dir / "out/ui/ui.orig");
  const std::string po = dir / "game.po";
  auto out = Run({"po", "export", "--encoding", "windows-1251", dir / "out/all.lst", po});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out,
            "Note: 2 files were extracted by an earlier version that kept no copy of the "
            "texts as extracted; their msgids are the texts the files hold now, "
            "translations where an insertion run put them: " +
                (dir / "out/talk.txt") + ", " + (dir / "out/ui/ui.txt") +
                ".\nExported 3 messages (0 translated) to " + po + ".\n");
}

TEST_F(PoCli, UsageErrorsExitWithTwo) {
  // Only one path after export, where it takes a list and a po file; translate is not a po
  // subcommand.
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
