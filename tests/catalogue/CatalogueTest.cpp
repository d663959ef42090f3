// Catalogues of extracted games: export, translation in the catalogue, import into the dumps and
// pools, and the insertion run that puts the texts into the game.
#include "catalogue/Catalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "catalogue/CatalogueTestSupport.h"
#include "common/Errors.h"

namespace quorrin {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// Each test builds a small game in a temporary folder and extracts it. It then exports, edits and
// imports the catalogue game.po and runs the insertion logs.
class Catalogue : public ::testing::Test {
 protected:
  // A script and a text split whose one dump holds the given blocks, both extracted.
  void MakeGame(const std::string& script, const std::string& dump) {
    // ui.rsc lists menu.txt, so the text split extracts that one dump, which the catalogue calls
    // ui.txt.
    WriteFile(dir / "game/talk.txt", script);
    WriteFile(dir / "game/lang/menu.txt", dump);
    WriteFile(dir / "game/lang/ui.rsc", "menu.txt\r\n");
    logs = {test::RunJob(jkScript, {dir / "game/talk.txt"}, dir / "out/script"),
            test::RunJob(jkTextSplit, {dir / "game/lang/ui.rsc"}, dir / "out/split")};
  }

  std::string Export(const std::string& encoding) {
    ExportCatalogue(logs, po, encoding);
    return ReadFile(po);
  }

  ImportSummary Import(const std::string& text, const std::string& encoding) {
    WriteFile(po, text);
    return ImportCatalogue(logs, po, encoding);
  }

  void Insert() {
    // Each log is run as an insertion job. This writes the dumps and pools back into the game
    // files.
    for (const std::string& log : logs) test::RunJob(jkLog, {log}, dir / "out");
  }

  // Every file of the game and of the extraction, with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
      if (entry.is_regular_file() && entry.path().extension() != ".po")
        files[entry.path().string()] = ReadFile(entry.path().string());
    }
    return files;
  }

  // Runs work, which must fail with an error holding every one of texts, and checks that no
  // file was written.
  void ExpectRefused(const std::function<void()>& work, const std::vector<std::string>& texts) {
    const auto before = Snapshot();
    try {
      work();
      // Reaching this line means work returned normally, which is a failure. Only Error counts as
      // the refusal; any other exception leaves the test.
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      for (const std::string& text : texts)
        EXPECT_NE(std::string(error.what()).find(text), std::string::npos)
            << error.what() << "\nlacks: " << text;
    }
    // A refusal must leave every game and extraction file byte for byte as it was.
    EXPECT_EQ(Snapshot(), before);
  }

  test::TempDir dir;
  std::vector<std::string> logs;
  std::string po = dir / "game.po";
};

std::string Block(int number, const std::string& text) {
  char head[16];
  // The block head is the number as eight uppercase hex digits, so Block(1, "x") gives
  // "[0x00000001]\r\nx\r\n". The 12 characters plus NUL fit in 16 bytes.
  std::snprintf(head, sizeof head, "[0x%08X]", number);
  return head + std::string("\r\n") + text + "\r\n";
}

TEST_F(Catalogue, EveryExportPassesMsgfmt) {
  if (!test::HaveMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
  // The script's strings include a quote, a line break, backslashes and an empty string, which an
  // exported catalogue must escape correctly for msgfmt to accept it.
  MakeGame("#\"Hello\"\r\nA #\"two\nlines\" B #\"back\\slash \\n\"\r\n#\"\"\r\n",
           Block(0, "Say \"hi\"") + Block(1, "C:\\games\\") + Block(2, "\nleading") +
               Block(3, "tab\tend"));
  // Translations that are already there, one of which begins without the source's line break.
  WriteFile(dir / "out/script/talk.txt", Block(0, "Hallo") + Block(1, "zwei\nZeilen") +
                                             Block(2, "back\\slash \\n") + Block(3, ""));
  // In ui.txt, the pool of the split, each block's translation is one CRLF line with backslashes
  // doubled. "ohne" lacks the leading line break of its source, "\nleading".
  WriteFile(dir / "out/split/ui.txt", "Sag \"hallo\"\r\nC:\\\\games\\\\\r\nohne\r\ntab\tend\r\n");
  const std::string text = Export("UTF-8");
  std::string said;
  EXPECT_EQ(test::MsgfmtCheck(po, &said), 0) << said << text;
  // Block 2 of the script dump equals its source text, and the expected message has an empty
  // msgstr.
  EXPECT_NE(text.find("msgctxt \"talk.txt\"\nmsgid \"back\\\\slash \\\\n\"\nmsgstr \"\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("msgid \"Say \\\"hi\\\"\"\nmsgstr \"Sag \\\"hallo\\\"\""), std::string::npos)
      << text;
  // The translation that lost its leading line break is exported but marked fuzzy. The msgid
  // beginning with a line break is split onto lines after an empty "".
  EXPECT_NE(text.find("#, fuzzy\nmsgctxt \"ui.txt\"\nmsgid \"\"\n\"\\n\"\n\"leading\""),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("X-Quorrin-Encoding: UTF-8"), std::string::npos);
  // The empty string is not a message: its msgid would be the header's.
  EXPECT_EQ(text.find("script string 4 of"), std::string::npos) << text;
  // References name the files from the log's folder, never by a path of this machine.
  EXPECT_NE(text.find("#: ../../game/talk.txt:2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("#: ../../game/lang/menu.txt:1\n"), std::string::npos) << text;
  EXPECT_EQ(text.find(dir.path().string()), std::string::npos) << text;
}

// One code page: the game's bytes in it, the translation typed in UTF-8, and the game bytes that
// translation must become.
struct EncodingCase {
  const char* encoding;
  std::string original;     // game bytes
  std::string translation;  // as the translator types it
  std::string translated;   // game bytes
};

const EncodingCase kEncodings[] = {
    {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2", "Пока, «друг»",
     "\xCF\xEE\xEA\xE0, \xAB\xE4\xF0\xF3\xE3\xBB"},
    {"windows-1252", "Caf\xE9", "Ça va €",
     "\xC7"
     "a va \x80"},
    {"shift_jis", "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD", "さようなら",
     "\x82\xB3\x82\xE6\x82\xA4\x82\xC8\x82\xE7"},
    {"UTF-8",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Привет", "Привет"},
};

TEST_F(Catalogue, TranslationsReachTheGameInEveryCodePage) {
  for (const EncodingCase& c : kEncodings) {
    SCOPED_TRACE(c.encoding);
    test::RemoveTree(dir.path());
    // This is the UTF-8 text the catalogue shows for c.original, the msgid the translation is
    // attached to.
    const std::string utf8_original = c.encoding == std::string("UTF-8")          ? "Grüße"
                                      : c.encoding == std::string("windows-1252") ? "Café"
                                      : c.encoding == std::string("shift_jis") ? "こんにちは"
                                                                               : "Привет";
    // "keep" is left untranslated and multi\nline gets a translation. The original appears in both
    // files, so both files are written and one message stays untranslated.
    MakeGame("#\"" + c.original + "\" #\"keep\"\r\n",
             Block(0, c.original) + Block(1, "multi\nline") + Block(2, c.original));
    std::string text = Export(c.encoding);
    WriteFile(po, text);
    test::TranslateMessages(po, {{"talk.txt", utf8_original, c.translation},
                                 {"ui.txt", utf8_original, c.translation},
                                 {"ui.txt", "multi\nline", "viele\nZeilen"}});
    const ImportSummary summary = ImportCatalogue(logs, po, c.encoding);
    EXPECT_EQ(summary.applied, 3u);
    EXPECT_EQ(summary.files_written, 2u);
    EXPECT_EQ(summary.untranslated, 1u);
    EXPECT_TRUE(summary.passed_over.empty());
    Insert();
    EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"" + c.translated + "\" #\"keep\"\r\n");
    EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"),
              Block(0, c.translated) + Block(1, "viele\nZeilen") + Block(2, c.translated));
    // A later export still knows the game's own texts, and what they became.
    const std::string again = Export(c.encoding);
    EXPECT_NE(again.find("msgctxt \"talk.txt\"\nmsgid \"" + utf8_original + "\"\nmsgstr \"" +
                         c.translation + "\""),
              std::string::npos)
        << again;
    EXPECT_NE(again.find("msgctxt \"ui.txt\"\nmsgid \"" + utf8_original + "\"\nmsgstr \"" +
                         c.translation + "\""),
              std::string::npos)
        << again;
  }
}

TEST_F(Catalogue, ACharacterTheCodePageLacksWritesNothing) {
  // The letter is missing from windows-1252, so the error must name its code point, the message's
  // context and the catalogue. This holds for the script and for the pool.
  MakeGame("#\"Caf\xE9\"\r\n", Block(0, "Men\xFC"));
  for (const std::string context : {"talk.txt", "ui.txt"}) {
    SCOPED_TRACE(context);
    std::string text = Export("windows-1252");
    test::SetMsgstr(text, context, "Жук");
    WriteFile(po, text);
    ExpectRefused([&] { ImportCatalogue(logs, po, "windows-1252"); },
                  {"U+0416 'Ж'", "\"" + context + "\"", po});
  }
}

TEST_F(Catalogue, GameBytesOutsideTheCodePageWriteNoCatalogue) {
  // The last byte of the second string does not decode as shift_jis. The export names the string's
  // file and line, and the catalogue already on disk stays as it was.
  MakeGame("#\"ok\" #\"cut \x82\"\r\n", Block(0, "fine"));
  WriteFile(po, "old catalogue");
  ExpectRefused([&] { ExportCatalogue(logs, po, "shift_jis"); },
                {"Text not valid in shift_jis", "talk.txt:1", dir / "out/script/talk.txt"});
  EXPECT_EQ(ReadFile(po), "old catalogue");
}

TEST_F(Catalogue, FuzzyMessagesAndOlderCataloguesLeaveOtherTextsAlone) {
  MakeGame("#\"One\" #\"Two\" #\"Three\"\r\n", Block(0, "Alpha") + Block(1, "Beta"));
  Export("UTF-8");
  test::TranslateMessages(
      po, {{"talk.txt", "One", "Eins"}, {"talk.txt", "Two", "Zwei"}, {"ui.txt", "Alpha", "Alfa"}});
  std::string text = ReadFile(po);
  // The translator's tool marks one for review; the older catalogue lacks another; one more was
  // added by hand, in the form of contexts of earlier versions (file and number).
  text.replace(text.find("msgctxt \"talk.txt\"\nmsgid \"Two\""), 0, "#, fuzzy\n");
  // Each whole message is removed, from its comment through the blank line after it: script string
  // 2, "Three", and text 1, "Beta". When a message is last in the file, npos erases to the end.
  for (const char* comment : {"#. script string 2", "#. text 1 of"}) {
    const std::size_t at = text.find(comment);
    ASSERT_NE(at, std::string::npos) << text;
    const std::size_t end = text.find("\n\n", at);
    text.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
  }
  // The hand-added message uses the old FILE:NUMBER context. It still translates Beta, so applied
  // counts Eins, Alfa and Beta2.
  text += "\nmsgctxt \"ui.txt:1\"\nmsgid \"Beta\"\nmsgstr \"Beta2\"\n";
  const ImportSummary summary = Import(text, "UTF-8");
  EXPECT_EQ(summary.applied, 3u);
  EXPECT_EQ(summary.fuzzy, 1u);
  Insert();
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"Eins\" #\"Two\" #\"Three\"\r\n");
  EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"), Block(0, "Alfa") + Block(1, "Beta2"));

  // A message added by hand whose context names no file of the logs is refused whole.
  text += "\nmsgctxt \"uj.txt:1\"\nmsgid \"Beta\"\nmsgstr \"Neu\"\n";
  WriteFile(po, text);
  ExpectRefused([&] { ImportCatalogue(logs, po, "UTF-8"); },
                {"Unknown message context", "\"uj.txt:1\"", po});
}

TEST_F(Catalogue, MessagesThatNameNoGameTextWriteNothing) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  const struct {
    const char* name;
    const char* message;
    const char* said;
  } cases[] = {
      {"no context", "msgid \"Hello\"\nmsgstr \"Hallo\"\n", "Unknown message context"},
      {"context of another file", "msgctxt \"talk.dmp:0\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n",
       "\"talk.dmp:0\""},
      {"plural",
       "msgctxt \"talk.txt:9\"\nmsgid \"Hello\"\nmsgid_plural \"Hellos\"\n"
       "msgstr[0] \"Hallo\"\nmsgstr[1] \"Hallos\"\n",
       "Plural forms"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = Export("UTF-8");
    test::SetMsgstr(text, "ui.txt", "Hallo");
    WriteFile(po, text + "\n" + c.message);
    ExpectRefused([&] { ImportCatalogue(logs, po, "UTF-8"); }, {c.said, po});
  }
}

TEST_F(Catalogue, ScriptTranslationsThatWouldBreakTheScriptWriteNothing) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  const struct {
    const char* translation;
    const char* why;
  } cases[] = {
      {"Say \\\"hi\\\"", "holds a double quote"},
      {"two\\r\\nlines", "holds CR LF"},
      {"#OUT_OF_TEXT#", "marker"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.translation);
    std::string text = Export("UTF-8");
    test::SetMsgstr(text, "ui.txt", "Hallo");
    test::SetMsgstr(text, "talk.txt", c.translation);
    WriteFile(po, text);
    ExpectRefused([&] { ImportCatalogue(logs, po, "UTF-8"); }, {c.why, "\"talk.txt\""});
  }
  // In a pool they are ordinary texts.
  std::string text = Export("UTF-8");
  // The same quote and CR LF are accepted in the pool and reach menu.txt unchanged, which writes
  // just one file.
  test::SetMsgstr(text, "ui.txt", "Say \\\"hi\\\"\\r\\n");
  EXPECT_EQ(Import(text, "UTF-8").files_written, 1u);
  Insert();
  EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"), Block(0, "Say \"hi\"\r\n"));
}

TEST_F(Catalogue, HeadersOfAnotherCharsetOrCodePageAreRefused) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  std::string text = Export("windows-1252");
  test::SetMsgstr(text, "talk.txt", "Hallo");
  const std::string latin = [&] {
    std::string t = text;
    // 13 is the length of "charset=UTF-8": eight characters for "charset=" and five for "UTF-8".
    t.replace(t.find("charset=UTF-8"), 13, "charset=ISO-8859-1");
    return t;
  }();
  WriteFile(po, latin);
  ExpectRefused([&] { ImportCatalogue(logs, po, "windows-1252"); },
                {"Catalogue is not UTF-8", "ISO-8859-1", po});
  WriteFile(po, text);
  // A catalogue exported for windows-1252 is refused when imported as windows-1251. The error
  // names both code pages.
  ExpectRefused([&] { ImportCatalogue(logs, po, "windows-1251"); },
                {"another encoding", "windows-1252", "windows-1251", po});
  // The same code page under another of its names is the same.
  EXPECT_EQ(ImportCatalogue(logs, po, "cp1252").applied, 1u);
}

// A catalogue of another charset is refused for its charset, also when its texts hold letters
// of that charset (which are no UTF-8), not taken for a damaged file.
TEST_F(Catalogue, ACatalogueOfAnotherCharsetIsRefusedForItsCharset) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  struct Case {
    const char* charset;
    std::string translation;  // in that charset
  };
  const Case cases[] = {
      {"ISO-8859-1", "H\xE9llo"},
      {"windows-1251", "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"ISO-8859-1", "Hallo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charset);
    std::string text = Export("UTF-8");
    test::SetMsgstr(text, "talk.txt", c.translation);
    text.replace(text.find("charset=UTF-8"), 13, std::string("charset=") + c.charset);
    WriteFile(po, text);
    ExpectRefused([&] { ImportCatalogue(logs, po, "UTF-8"); },
                  {"Catalogue is not UTF-8: " + po, c.charset});
  }
}

TEST_F(Catalogue, ADamagedCatalogueIsAnErrorNamingIt) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  // The first msgid's quote is never closed, so the file cannot be parsed.
  WriteFile(po, "msgid \"open\nmsgstr \"\"\n");
  ExpectRefused([&] { ImportCatalogue(logs, po, "UTF-8"); }, {"Damaged catalogue: " + po});
}

TEST_F(Catalogue, AMessageWhoseSourceIsNotTheGamesIsPassedOverAndListed) {
  MakeGame("#\"Hello\" #\"Bye\"\r\n", Block(0, "Hi"));
  std::string text = Export("UTF-8");
  test::SetMsgstr(text, "talk.txt", "Hallo");
  test::SetMsgstr(text, "ui.txt", "Servus");
  // 13 is the length of msgid "Hello", so the source becomes "Hullo", a text the game does not
  // have.
  text.replace(text.find("msgid \"Hello\""), 13, "msgid \"Hullo\"");
  // Contexts of earlier versions: the number names a string whose text is another, or none.
  text += "\nmsgctxt \"talk.txt:1\"\nmsgid \"Hello\"\nmsgstr \"Hallo\"\n";
  text += "\nmsgctxt \"ui.txt:7\"\nmsgid \"Hi\"\nmsgstr \"Hallo\"\n";
  // One of equal texts that the file does not have that many of.
  text += "\nmsgctxt \"talk.txt #2\"\nmsgid \"Bye\"\nmsgstr \"Tschüss\"\n";
  const std::string dump = ReadFile(dir / "out/script/talk.txt");
  const ImportSummary summary = Import(text, "UTF-8");
  EXPECT_EQ(summary.passed_over,
            (std::vector<std::string>{"talk.txt \"Hullo\"", "talk.txt:1 \"Hello\"",
                                      "ui.txt:7 \"Hi\"", "talk.txt #2 \"Bye\""}));
  EXPECT_EQ(PassedOverLine(summary).value_or(""),
            "4 messages whose source text is not the game's were passed over: talk.txt "
            "\"Hullo\", talk.txt:1 \"Hello\", ui.txt:7 \"Hi\", talk.txt #2 \"Bye\".");
  EXPECT_EQ(summary.applied, 1u);
  EXPECT_EQ(summary.files_written, 1u);
  // The script dump stays as it was: its only matching message was passed over. Only ui.txt is
  // written.
  EXPECT_EQ(ReadFile(dir / "out/script/talk.txt"), dump);
  EXPECT_EQ(ReadFile(dir / "out/split/ui.txt"), "Servus\r\n");
}

TEST_F(Catalogue, ContextsOfEarlierVersionsImportWhereTheSourceIsTheGamesText) {
  MakeGame("#\"Yes\" #\"No\" #\"Yes\"\r\n", Block(0, "Hi") + Block(1, "Ho"));
  // This is an older catalogue form, with FILE:NUMBER contexts counted from 0. talk.txt:2 is the
  // second "Yes", so the two equal strings get different translations.
  const std::string old_form =
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgctxt \"talk.txt:0\"\nmsgid \"Yes\"\nmsgstr \"Ja\"\n\n"
      "msgctxt \"talk.txt:2\"\nmsgid \"Yes\"\nmsgstr \"Jawohl\"\n\n"
      "msgctxt \"ui.txt:1\"\nmsgid \"Ho\"\nmsgstr \"Hoho\"\n";
  const ImportSummary summary = Import(old_form, "UTF-8");
  EXPECT_EQ(summary.applied, 3u);
  EXPECT_TRUE(summary.passed_over.empty());
  Insert();
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"Ja\" #\"No\" #\"Jawohl\"\r\n");
  EXPECT_EQ(ReadFile(dir / "game/lang/menu.txt"), Block(0, "Hi") + Block(1, "Hoho"));
}

// The translator's comment numbers a script string as the "FILE:NUMBER" contexts and the
// export's errors do: the number of its block, from 0.
TEST_F(Catalogue, CommentsNumberStringsAsTheirContextsDo) {
  MakeGame("#\"Yes\" #\"No\" #\"Maybe\"\r\n", Block(0, "Hi") + Block(1, "Ho"));
  const std::string text = Export("UTF-8");
  const struct {
    const char* comment;
    const char* id;
  } messages[] = {
      {"#. script string 0 of talk.txt", "Yes"},
      {"#. script string 1 of talk.txt", "No"},
      {"#. script string 2 of talk.txt", "Maybe"},
      {"#. text 0 of ui.rsc", "Hi"},
      {"#. text 1 of ui.rsc", "Ho"},
  };
  for (const auto& m : messages) {
    SCOPED_TRACE(m.comment);
    const std::size_t at = text.find(std::string(m.comment) + "\n");
    ASSERT_NE(at, std::string::npos) << text;
    // The first msgid after each comment must be that comment's string, so the comment's number
    // matches the string it describes.
    EXPECT_EQ(text.find("msgid \"", at), text.find("msgid \"" + std::string(m.id) + "\"", at))
        << text;
  }
  // The context that the comment's number gives names that very string.
  const ImportSummary summary = Import(
      "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
      "msgctxt \"talk.txt:2\"\nmsgid \"Maybe\"\nmsgstr \"Vielleicht\"\n",
      "UTF-8");
  EXPECT_EQ(summary.applied, 1u);
  Insert();
  EXPECT_EQ(ReadFile(dir / "game/talk.txt"), "#\"Yes\" #\"No\" #\"Vielleicht\"\r\n");
}

// Every fault that refuses a catalogue says that nothing was imported, after its own text.
TEST_F(Catalogue, ARefusedImportSaysNothingWasImported) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  const std::string good = Export("UTF-8");
  const std::string charset = [&] {
    std::string t = good;
    t.replace(t.find("charset=UTF-8"), 13, "charset=ISO-8859-1");
    return t;
  }();
  const std::string quoted = [&] {
    std::string t = good;
    test::SetMsgstr(t, "talk.txt", "Say \\\"hi\\\"");
    return t;
  }();
  const struct {
    const char* what;
    std::string catalogue;
    std::string encoding;
    std::string said;
  } cases[] = {
      {"unknown context", good + "\nmsgctxt \"uj.txt\"\nmsgid \"Hi\"\nmsgstr \"Neu\"\n", "UTF-8",
       "Unknown message context"},
      {"damaged file", "msgid \"open\nmsgstr \"\"\n", "UTF-8", "Damaged catalogue: " + po},
      {"wrong charset", charset, "UTF-8", "Catalogue is not UTF-8: " + po},
      {"another code page", good, "windows-1251", "Catalogue is for another encoding"},
      {"unknown code page", good, "klingon-8", "Unknown encoding: klingon-8"},
      {"script string with a quote", quoted, "UTF-8", "Translation cannot go into a script string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(po, c.catalogue);
    ExpectRefused(
        [&] {
          try {
            ImportCatalogue(logs, po, c.encoding);
          } catch (const Error& error) {
            const std::string text = error.what();
            EXPECT_TRUE(text.starts_with(c.said)) << text;
            EXPECT_TRUE(text.ends_with(". Nothing was imported.")) << text;
            throw;
          }
        },
        {c.said});
  }
  // A catalogue that is not there: the system's reason, then the same.
  fs::remove(po);
  try {
    ImportCatalogue(logs, po, "UTF-8");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    const std::string text = error.what();
    const std::string tail = " Nothing was imported.";
    ASSERT_TRUE(text.ends_with(tail)) << text;
    EXPECT_TRUE(test::IsFailureText(text.substr(0, text.size() - tail.size()), CannotOpenFile(po),
                                    std::errc::no_such_file_or_directory))
        << text;
  }
}

TEST_F(Catalogue, AFileNamedTwiceGivesItsMessagesOnce) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  // all.lst names both logs again, relative to out. Duplicate logs must not double the messages:
  // each export has two.
  WriteFile(dir / "out/all.lst", "script/result.log\r\nsplit/result.log\r\n");
  const ExportSummary once = ExportCatalogue(logs, po, "UTF-8");
  const ExportSummary twice =
      ExportCatalogue({logs[0], logs[1], logs[0], dir / "out/all.lst"}, po, "UTF-8");
  EXPECT_EQ(once.messages, 2u);
  EXPECT_EQ(twice.messages, 2u);
}

TEST_F(Catalogue, TwoFilesOfTheSameContextsAreRefused) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  WriteFile(dir / "game2/talk.txt", "#\"Other\"\r\n");
  // The second game's talk.txt gives the same context name as the first. The export refuses and
  // names both dumps.
  logs.push_back(test::RunJob(jkScript, {dir / "game2/talk.txt"}, dir / "out2/script"));
  ExpectRefused([&] { ExportCatalogue(logs, po, "UTF-8"); },
                {dir / "out/script/talk.txt", dir / "out2/script/talk.txt", "separately"});
}

TEST_F(Catalogue, ADumpOfAnotherBlockCountIsAnError) {
  MakeGame("#\"One\" #\"Two\"\r\n", Block(0, "Hi"));
  // With talk.dmp removed, the dump is compared with the game script directly: 3 blocks against 2
  // strings.
  fs::remove(dir / "out/script/talk.dmp");
  WriteFile(dir / "out/script/talk.txt", Block(0, "Eins") + Block(1, "Zwei") + Block(2, "Drei"));
  ExpectRefused([&] { ExportCatalogue(logs, po, "UTF-8"); },
                {"3 blocks", "2 strings", dir / "out/script/talk.txt", dir / "game/talk.txt"});
}

TEST_F(Catalogue, TheCatalogueNeverReplacesWhatItIsMadeOf) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  // Beside the dumps and pools: the script's listing, the split's index and its kept sources.
  for (const std::string& input :
       {logs[0], dir / "out/script/talk.txt", dir / "out/split/ui.txt", dir / "game/talk.txt",
        dir / "game/lang/menu.txt", dir / "out/script/talk.dmp", dir / "out/split/ui.idb",
        dir / "out/split/ui.orig"}) {
    SCOPED_TRACE(input);
    // Each of these files is read to make the catalogue, so using one as the output path fails
    // before anything is written.
    ExpectRefused([&] { ExportCatalogue(logs, input, "UTF-8"); }, {"Cannot create file", input});
  }
}

TEST_F(Catalogue, PackSectionsAndMissingLogsAreHandled) {
  MakeGame("#\"Hello\"\r\n", Block(0, "Hi"));
  WriteFile(dir / "pack.log",
            "#Format: WGA\r\n#Source: " + (dir / "game/data.wga") + "\r\nNULL\r\n");
  // The pack log's section gives no texts, so only the script's one message is exported.
  EXPECT_EQ(ExportCatalogue({dir / "pack.log", logs[0]}, po, "UTF-8").messages, 1u);
  ExpectRefused([&] { ExportCatalogue({dir / "none.log"}, po, "UTF-8"); }, {dir / "none.log"});
  ExpectRefused([&] { ExportCatalogue(logs, po, "no-such-code-page"); },
                {"Unknown encoding: no-such-code-page"});
}

}  // namespace
}  // namespace quorrin
