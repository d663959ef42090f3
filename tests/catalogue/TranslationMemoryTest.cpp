// A catalogue as a translation memory: it comes back the same after any number of import and
// insertion rounds, and it carries its translations over a game update through GNU msgmerge
// without one string ever taking another's translation.
#include <gtest/gtest.h>

#include <filesystem>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueTestSupport.h"
#include "handlers/CodePage.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::MessageText;
using test::ReadFile;
using test::WriteFile;

std::string Block(int number, const std::string& text) {
  char head[16];
  std::snprintf(head, sizeof head, "[0x%08X]", number);
  return head + std::string("\r\n") + text + "\r\n";
}

std::string Dump(const std::vector<std::string>& texts) {
  std::string dump;
  for (std::size_t i = 0; i < texts.size(); ++i) dump += Block(static_cast<int>(i), texts[i]);
  return dump;
}

// One string per script line.
std::string Script(const std::vector<std::string>& texts) {
  std::string script;
  for (const std::string& text : texts) script += "#\"" + text + "\"\r\n";
  return script;
}

class TranslationMemory : public ::testing::Test {
 protected:
  // Writes the game's script and its text split of two dumps.
  void WriteGame(const std::string& script, const std::string& menu, const std::string& items) {
    WriteFile(dir / "game/talk.txt", script);
    WriteFile(dir / "game/lang/menu.txt", menu);
    WriteFile(dir / "game/lang/items.txt", items);
    WriteFile(dir / "game/lang/ui.rsc", "menu.txt\r\nitems.txt\r\n");
  }

  // Extracts the game into OUT; returns the logs.
  std::vector<std::string> Extract(const std::string& out) {
    return {test::RunJob(jkScript, {dir / "game/talk.txt"}, dir / (out + "/script")),
            test::RunJob(jkTextSplit, {dir / "game/lang/ui.rsc"}, dir / (out + "/split"))};
  }

  void Insert(const std::vector<std::string>& logs) {
    for (const std::string& log : logs)
      test::RunJob(jkLog, {log}, fs::path(log).parent_path().string());
  }

  void ExpectMsgfmtAccepts(const std::string& po) {
    if (!test::HaveMsgfmt()) return;
    std::string said;
    EXPECT_EQ(test::MsgfmtCheck(po, &said), 0) << said << ReadFile(po);
  }

  test::TempDir dir;
};

struct CodePageCase {
  const char* encoding;
  std::string word;         // game bytes
  std::string utf8_word;    // the same, as a PO tool shows it
  std::string translation;  // as the translator types it
};

const CodePageCase kCodePages[] = {
    {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Привет", "Пока"},
    {"shift_jis", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "こんにちは", "さようなら"},
    {"UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Grüße", "Tschüss"},
};

TEST_F(TranslationMemory, ThreeRoundsOfImportAndInsertionGiveTheSameCatalogue) {
  for (const CodePageCase& c : kCodePages) {
    SCOPED_TRACE(c.encoding);
    test::RemoveTree(dir.path());
    // Equal texts within a file and across files, and texts of several lines.
    WriteGame(
        "#\"" + c.word + "\" #\"Yes\"\r\nwait\r\n#\"two\nlines\" #\"Yes\" #\"" + c.word + "!\"\r\n",
        Dump({c.word, "Start", "multi\nline"}), Dump({"Start", "Rope"}));
    const std::vector<std::string> logs = Extract("out");
    const std::string po = dir / "game.po";

    ExportCatalogue(logs, po, c.encoding);
    ExpectMsgfmtAccepts(po);
    const std::vector<MessageText> extracted = test::MessagesOf(po);
    const std::vector<MessageText> expected_sources = {{"talk.txt", c.utf8_word, ""},
                                                       {"talk.txt", "Yes", ""},
                                                       {"talk.txt", "two\nlines", ""},
                                                       {"talk.txt #2", "Yes", ""},
                                                       {"talk.txt", c.utf8_word + "!", ""},
                                                       {"ui.txt", c.utf8_word, ""},
                                                       {"ui.txt", "Start", ""},
                                                       {"ui.txt", "multi\nline", ""},
                                                       {"ui.txt", "Rope", ""}};
    ASSERT_EQ(extracted, expected_sources);
    // Every message its own translation.
    std::vector<MessageText> translated = extracted;
    for (std::size_t i = 0; i < translated.size(); ++i)
      std::get<2>(translated[i]) = c.translation + " " + std::to_string(i);
    test::TranslateMessages(po, translated);

    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE(round);
      const ImportSummary summary = ImportCatalogue(logs, po, c.encoding);
      EXPECT_EQ(summary.applied, translated.size());
      EXPECT_TRUE(summary.passed_over.empty());
      Insert(logs);
      const ExportSummary exported = ExportCatalogue(logs, po, c.encoding);
      EXPECT_TRUE(exported.without_sources.empty());
      EXPECT_EQ(exported.translated, translated.size());
      EXPECT_EQ(test::MessagesOf(po), translated);
      ExpectMsgfmtAccepts(po);
      const std::string pot = dir / "game.pot";
      ExportCatalogue(logs, pot, c.encoding, CatalogueKind::Template);
      EXPECT_EQ(test::MessagesOf(pot), extracted);
      ExpectMsgfmtAccepts(pot);
    }

    // Each string of the game got its own message's translation, equal texts included.
    const CodePage code_page(c.encoding);
    const auto game = [&](std::size_t i) {
      return code_page.FromUtf8(c.translation + " " + std::to_string(i), "test");
    };
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"" + game(0) + "\" #\"" + game(1) +
                                                   "\"\r\nwait\r\n#\"" + game(2) + "\" #\"" +
                                                   game(3) + "\" #\"" + game(4) + "\"\r\n");
    EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"), Dump({game(5), game(6), game(7)}));
    EXPECT_EQ(ReadFile(dir / "game/lang/items.txt"), Dump({game(6), game(8)}));
  }
}

// Version 1 and 2 of a game: in the script a string added at the top, one removed, one
// changed, equal texts, one more of them, and a text equal to one of the split; in the split a
// text added.
const std::vector<std::string> kScript1 = {"Hello", "Yes", "Door", "Yes", "Bye", "Key"};
const std::vector<std::string> kScript2 = {"News", "Hello", "Yes", "Yes", "Bye!!", "Key", "Yes"};
const std::vector<std::string> kMenu1 = {"New game", "Hello", "Quit"};
const std::vector<std::string> kMenu2 = {"Continue", "New game", "Hello", "Quit"};
const std::vector<std::string> kItems = {"Rope"};

class GameUpdate : public TranslationMemory {
 protected:
  // Version 1 extracted, translated, imported and put into the game; returns the catalogue.
  std::string TranslateVersion1() {
    WriteGame(Script(kScript1), Dump(kMenu1), Dump(kItems));
    const std::vector<std::string> logs = Extract("out1");
    const std::string po = dir / "old.po";
    ExportCatalogue(logs, po, "UTF-8");
    std::vector<MessageText> translated = test::MessagesOf(po);
    for (auto& [context, id, str] : translated) str = "[" + context + "] " + id;
    test::TranslateMessages(po, translated);
    EXPECT_EQ(ImportCatalogue(logs, po, "UTF-8").applied, translated.size());
    Insert(logs);
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"),
              Script({"[talk.txt] Hello", "[talk.txt] Yes", "[talk.txt] Door", "[talk.txt #2] Yes",
                      "[talk.txt] Bye", "[talk.txt] Key"}));
    return po;
  }

  // The update replaces the game's files with those of version 2.
  std::vector<std::string> UpdateAndExtract(const std::string& out) {
    WriteGame(Script(kScript2), Dump(kMenu2), Dump(kItems));
    return Extract(out);
  }

  // What version 2 must hold: every unchanged text its own old translation, nothing else
  // translated.
  void ExpectVersion2Translated() {
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"),
              Script({"News", "[talk.txt] Hello", "[talk.txt] Yes", "[talk.txt #2] Yes", "Bye!!",
                      "[talk.txt] Key", "Yes"}));
    EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"),
              Dump({"Continue", "[ui.txt] New game", "[ui.txt] Hello", "[ui.txt] Quit"}));
    EXPECT_EQ(ReadFile(dir / "game/lang/items.txt"), Dump({"[ui.txt] Rope"}));
  }
};

TEST_F(GameUpdate, MsgmergeKeepsEveryUnchangedStringsTranslation) {
  if (!test::HaveMsgmerge()) GTEST_SKIP() << "msgmerge is not installed";
  const std::string old_po = TranslateVersion1();
  const std::vector<std::string> logs = UpdateAndExtract("out2");
  const std::string pot = dir / "new.pot";
  ExportCatalogue(logs, pot, "UTF-8", CatalogueKind::Template);
  const std::string merged = dir / "merged.po";
  ASSERT_EQ(
      std::system(("msgmerge --quiet --previous '" + old_po + "' '" + pot + "' -o '" + merged + "'")
                      .c_str()),
      0);
  ExpectMsgfmtAccepts(merged);
  const std::vector<MessageText> messages = test::MessagesOf(merged);
  // Unchanged strings match exactly; the changed one comes for review, if at all.
  const std::vector<MessageText> kept = {
      {"talk.txt", "Hello", "[talk.txt] Hello"},   {"talk.txt", "Yes", "[talk.txt] Yes"},
      {"talk.txt #2", "Yes", "[talk.txt #2] Yes"}, {"talk.txt", "Key", "[talk.txt] Key"},
      {"ui.txt", "Hello", "[ui.txt] Hello"},       {"ui.txt", "Quit", "[ui.txt] Quit"}};
  for (const MessageText& message : kept)
    EXPECT_NE(std::find(messages.begin(), messages.end(), message), messages.end())
        << std::get<0>(message) << " " << std::get<1>(message);
  for (const auto& [context, id, str] : messages) {
    if (id == "Bye!!" || id == "News" || id == "Continue" || context == "talk.txt #3") {
      EXPECT_TRUE(str.empty() || str.starts_with("fuzzy:")) << context << " " << id << " " << str;
    }
  }

  const ImportSummary summary = ImportCatalogue(logs, merged, "UTF-8");
  EXPECT_TRUE(summary.passed_over.empty());
  EXPECT_EQ(summary.applied, 8u);
  Insert(logs);
  ExpectVersion2Translated();
  // And the catalogue of version 2 goes on as before.
  ExportCatalogue(logs, dir / "again.po", "UTF-8");
  EXPECT_EQ(test::MessagesOf(dir / "again.po").size(), messages.size());
}

TEST_F(GameUpdate, AnOldCatalogueImportedStraightPassesOverEveryMismatch) {
  const std::string old_po = TranslateVersion1();
  const std::vector<std::string> logs = UpdateAndExtract("out2");
  const std::string before = ReadFile(dir / "out2/script/talk.txt");
  const ImportSummary summary = ImportCatalogue(logs, old_po, "UTF-8");
  // The removed string and the changed one; "Door" is written nowhere, "Bye" not into "Bye!!".
  EXPECT_EQ(summary.passed_over,
            (std::vector<std::string>{"talk.txt \"Door\"", "talk.txt \"Bye\""}));
  EXPECT_EQ(summary.applied, 8u);
  EXPECT_NE(ReadFile(dir / "out2/script/talk.txt"), before);
  Insert(logs);
  ExpectVersion2Translated();
}

TEST_F(GameUpdate, AnOldCatalogueOfNumberedContextsTakesNoOtherStringsTranslation) {
  TranslateVersion1();
  // A catalogue of an earlier version names strings by their numbers, which the update shifted.
  const std::string old_po = dir / "numbered.po";
  WriteFile(old_po,
            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
            "msgctxt \"talk.txt:0\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n\n"
            "msgctxt \"talk.txt:1\"\nmsgid \"Yes\"\nmsgstr \"Ja\"\n\n"
            "msgctxt \"talk.txt:3\"\nmsgid \"Yes\"\nmsgstr \"Jawohl\"\n\n"
            "msgctxt \"ui.txt:0\"\nmsgid \"New game\"\nmsgstr \"Neues Spiel\"\n");
  const std::vector<std::string> logs = UpdateAndExtract("out2");
  const ImportSummary summary = ImportCatalogue(logs, old_po, "UTF-8");
  EXPECT_EQ(summary.passed_over,
            (std::vector<std::string>{"talk.txt:0 \"Hello\"", "talk.txt:1 \"Yes\"",
                                      "ui.txt:0 \"New game\""}));
  EXPECT_EQ(summary.applied, 1u);
  Insert(logs);
  // String 3 is still a "Yes": the one message whose number and text both agree.
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"),
            Script({"News", "Hello", "Yes", "Jawohl", "Bye!!", "Key", "Yes"}));
  EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"), Dump(kMenu2));
}

}  // namespace
}  // namespace quorrin
