// The window's way to a translation tool and back: the texts of the logs in the job list go
// to a PO catalogue, and the translations come back into their dumps, from which processing
// the logs puts them into the game.
#include <gtest/gtest.h>

#include <filesystem>

#include <QDialogButtonBox>

#include "CatalogueDialog.h"
#include "FakeFormDialogs.h"
#include "ReplaceQuestion.h"
#include "RunWait.h"
#include "TMainForm.h"
#include "support/TestSupport.h"

namespace quorrin::test {
namespace {

// "Café" in windows-1252 (0xE9), as a game in that code page holds it.
const std::string kScript = "scene\r\n#Mira: \"The lantern went out.\"\r\n#\"Caf\xE9\"\r\nend\r\n";

// Puts translation into the message whose msgid line is msgid_line.
void Translate(std::string& catalogue, const std::string& msgid_line,
               const std::string& translation) {
  const std::size_t at = catalogue.find(msgid_line + "\nmsgstr \"\"");
  ASSERT_NE(at, std::string::npos) << catalogue;
  catalogue.replace(at + msgid_line.size() + 1, 9, "msgstr \"" + translation + "\"");
}

class CatalogueActionsTest : public ::testing::Test {
 protected:
  CatalogueActionsTest() {
    script = dir / "game/intro.txt";
    WriteFile(script, kScript);
    dialogs.WillSelect({script}, 2);
    form.BAddLogClick();
    dialogs.directory = dir / "out";
    ProcessAndWait(form);
    form.BClearAllClick();
    dialogs.WillSelect({dir / "out/result.log"}, 5);
    form.BAddLogClick();
    dialogs.boxes.clear();
    catalogue = dir / "intro.po";
  }

  FakeFormDialogs dialogs;
  TempDir dir;
  std::string script;
  std::string catalogue;
  app::TMainForm form{&dialogs};
};

TEST_F(CatalogueActionsTest, ButtonsSitAfterTheGrowToggleWithTooltips) {
  const auto actions = form.ToolBar1->actions();
  ASSERT_EQ(actions.size(), 17);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[10]), form.BExportPo);
  EXPECT_EQ(form.ToolBar1->widgetForAction(actions[11]), form.BImportPo);
  EXPECT_TRUE(form.BExportPo->toolTip().startsWith("Export for translation"));
  EXPECT_TRUE(form.BImportPo->toolTip().startsWith("Import translations"));
}

TEST_F(CatalogueActionsTest, ExportTranslateImportThenProcessPutsTheTranslationIntoTheGame) {
  dialogs.catalogue = app::CatalogueChoice{catalogue, "windows-1252"};
  form.BExportPoClick();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(dialogs.catalogue_asks.size(), 1u);
  EXPECT_TRUE(dialogs.catalogue_asks[0].for_export);
  EXPECT_EQ(dialogs.catalogue_asks[0].last.path, dir / "out/texts.po");  // beside the log
  const std::string exported = "Exported 2 texts (0 translated) to " + catalogue + ".";
  EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Export for translation|" + exported});
  EXPECT_TRUE(form.Results->toPlainText().endsWith(QString::fromStdString(exported)));

  std::string text = ReadFile(catalogue);
  Translate(text, "msgid \"The lantern went out.\"", "Die Laterne ging aus.");
  Translate(text, "msgid \"Caf\xC3\xA9\"",
            "K\xC3\xBC"
            "che");  // "Küche", UTF-8
  WriteFile(catalogue, text);
  EXPECT_EQ(ReadFile(script), kScript);  // nothing reaches the game before processing

  form.BImportPoClick();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(dialogs.catalogue_asks.size(), 2u);
  EXPECT_FALSE(dialogs.catalogue_asks[1].for_export);
  EXPECT_EQ(dialogs.catalogue_asks[1].last.path, catalogue);  // the last choice comes back
  EXPECT_EQ(dialogs.catalogue_asks[1].last.encoding, "windows-1252");
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_NE(dialogs.boxes[1].find("Imported 2 translations into 1 file ("), std::string::npos)
      << dialogs.boxes[1];
  EXPECT_EQ(ReadFile(script), kScript);

  ProcessAndWait(form);
  EXPECT_EQ(ReadFile(script),
            "scene\r\n#Mira: \"Die Laterne ging aus.\"\r\n#\"K\xFC"
            "che\"\r\nend\r\n");
}

TEST_F(CatalogueActionsTest, ErrorsAreShownAndWriteNothing) {
  // A code page that cannot hold the translation: the error names it, no dump changes.
  dialogs.catalogue = app::CatalogueChoice{catalogue, "windows-1252"};
  form.BExportPoClick();
  std::string text = ReadFile(catalogue);
  Translate(text, "msgid \"The lantern went out.\"", "\xD0\x9B\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0");
  WriteFile(catalogue, text);
  const std::string dump = ReadFile(dir / "out/intro.txt");
  form.BImportPoClick();
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_NE(dialogs.errors[0].find("U+041B"), std::string::npos) << dialogs.errors[0];
  EXPECT_TRUE(dialogs.errors[0].ends_with(". Nothing was imported.")) << dialogs.errors[0];
  EXPECT_EQ(dialogs.error_titles[0], "Import translations");
  EXPECT_EQ(form.CurrentMessage->text(), "1 result log") << "the status line says what is listed";
  // The error stays in the results, where Save results keeps it.
  EXPECT_TRUE(form.Results->toPlainText().endsWith(QString::fromStdString(dialogs.errors[0])));
  EXPECT_TRUE(form.SaveLog->isEnabled());
  EXPECT_EQ(ReadFile(dir / "out/intro.txt"), dump);

  // An encoding ICU does not know: no catalogue is written.
  dialogs.catalogue = app::CatalogueChoice{dir / "other.po", "no-such-code-page"};
  form.BExportPoClick();
  ASSERT_EQ(dialogs.errors.size(), 2u);
  EXPECT_NE(dialogs.errors[1].find("no-such-code-page"), std::string::npos) << dialogs.errors[1];
  EXPECT_FALSE(std::filesystem::exists(dir / "other.po"));
}

// A catalogue that is there may hold translations not yet imported: export replaces it only
// when the user says so.
TEST_F(CatalogueActionsTest, ExportAsksBeforeReplacingACatalogue) {
  for (const ReplaceCase& c : kReplaceCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(catalogue);
    if (c.there) WriteFile(catalogue, "msgid \"kept\"\nmsgstr \"behalten\"\n");
    dialogs.questions.clear();
    dialogs.boxes.clear();
    dialogs.confirm = c.answer;
    dialogs.catalogue = app::CatalogueChoice{catalogue, "windows-1252"};
    form.BExportPoClick();
    if (c.there) {
      ASSERT_EQ(dialogs.questions.size(), 1u);
      EXPECT_EQ(dialogs.questions[0].rfind(
                    "Export for translation|" + catalogue + " already exists. Replace it", 0),
                0u)
          << dialogs.questions[0];
    } else {
      EXPECT_TRUE(dialogs.questions.empty());
    }
    EXPECT_EQ(ReadFile(catalogue).find("behalten") == std::string::npos, c.replaced);
    EXPECT_EQ(dialogs.boxes.size(), c.replaced ? 1u : 0u) << "no box for an export not made";
  }
}

// The catalogue chosen for one project's logs is not offered for another's.
TEST_F(CatalogueActionsTest, TheSuggestedCatalogueFollowsTheListsFirstLog) {
  dialogs.catalogue = app::CatalogueChoice{catalogue, "windows-1252"};
  form.BExportPoClick();
  form.BExportPoClick();
  ASSERT_EQ(dialogs.catalogue_asks.size(), 2u);
  EXPECT_EQ(dialogs.catalogue_asks[1].last.path, catalogue) << "the same logs: the last choice";

  WriteFile(dir / "other/result.log", "#Format: TXT\r\n");
  form.BClearAllClick();
  dialogs.WillSelect({dir / "other/result.log"}, 5);
  form.BAddLogClick();
  dialogs.catalogue.reset();
  form.BExportPoClick();
  ASSERT_EQ(dialogs.catalogue_asks.size(), 3u);
  EXPECT_EQ(dialogs.catalogue_asks[2].last.path, dir / "other/texts.po");
  EXPECT_EQ(dialogs.catalogue_asks[2].last.encoding, "windows-1252") << "the code page stays";

  // That dialog was cancelled: the first logs again are offered a catalogue beside them, not
  // the other logs' one.
  form.BClearAllClick();
  dialogs.WillSelect({dir / "out/result.log"}, 5);
  form.BAddLogClick();
  form.BImportPoClick();
  ASSERT_EQ(dialogs.catalogue_asks.size(), 4u);
  EXPECT_EQ(dialogs.catalogue_asks[3].last.path, dir / "out/texts.po");
}

// The logs of a data pack have no texts for a catalogue: the box says why it came out empty.
TEST_F(CatalogueActionsTest, AnEmptyExportSaysWhy) {
  WriteFile(dir / "packs/data/TXT/0000_a.txt", "AAAA");
  WriteFile(dir / "packs/result.log", "#Format: WGA\r\n#Source: " + (dir / "game/data.wga") +
                                          "\r\n" + (dir / "packs/data/TXT/0000_a.txt") + "\r\n");
  form.BClearAllClick();
  dialogs.WillSelect({dir / "packs/result.log"}, 5);
  form.BAddLogClick();
  dialogs.catalogue = app::CatalogueChoice{dir / "packs/texts.po", "UTF-8"};
  form.BExportPoClick();
  ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].rfind("Export for translation|Exported 0 texts", 0), 0u)
      << dialogs.boxes[0];
  EXPECT_NE(dialogs.boxes[0].find("\nNote: the logs hold no script string or pool text"),
            std::string::npos)
      << dialogs.boxes[0];
  EXPECT_EQ(dialogs.box_icons.back(), FakeFormDialogs::Icon::Warning);
}

TEST_F(CatalogueActionsTest, CancelledDialogOrNoLogsDoNothing) {
  dialogs.catalogue = std::nullopt;
  form.BExportPoClick();
  form.BImportPoClick();
  EXPECT_EQ(dialogs.catalogue_asks.size(), 2u);
  EXPECT_TRUE(dialogs.boxes.empty());
  EXPECT_TRUE(dialogs.errors.empty());

  form.BClearAllClick();
  form.BExportPoClick();
  form.BImportPoClick();
  EXPECT_EQ(dialogs.catalogue_asks.size(), 2u);  // not asked without logs
  EXPECT_EQ(dialogs.boxes,
            (std::vector<std::string>{
                "Export for translation|Add result logs or a project list to export their texts.",
                "Import translations|Add result logs or a project list to import translations "
                "into their texts."}));
}

TEST(CatalogueDialogTest, OkNeedsAFileAndAnEncoding) {
  app::TCatalogueDialog dialog(true, app::CatalogueChoice{"", ""});
  QPushButton* ok = dialog.Buttons->button(QDialogButtonBox::Ok);
  EXPECT_EQ(dialog.Encoding->currentText(), "UTF-8");  // the default code page
  EXPECT_FALSE(ok->isEnabled());
  dialog.FileName->setText("  /tmp/game.po ");
  EXPECT_TRUE(ok->isEnabled());
  dialog.Encoding->setCurrentText("");
  EXPECT_FALSE(ok->isEnabled());
  dialog.Encoding->setCurrentText("windows-1251");
  EXPECT_TRUE(ok->isEnabled());
  const app::CatalogueChoice choice = dialog.Choice();
  EXPECT_EQ(choice.path, "/tmp/game.po");
  EXPECT_EQ(choice.encoding, "windows-1251");

  app::TCatalogueDialog again(false, choice);
  EXPECT_EQ(again.FileName->text(), "/tmp/game.po");
  EXPECT_EQ(again.Encoding->currentText(), "windows-1251");
  EXPECT_NE(again.windowTitle(), dialog.windowTitle());
}

}  // namespace
}  // namespace quorrin::test
