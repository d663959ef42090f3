/*
 * Tests the PO catalogue reader and writer. A catalogue written by WritePoCatalogue must read back
 * through ReadPoCatalogue with the same header and the same message fields, in the same order. The
 * reader also has to accept what PO editors write: comments, fuzzy flags, continuation lines and
 * obsolete "#~" entries. It rejects damaged input with an Error that starts "Damaged catalogue:
 * <path>, line N: ". The writer refuses text that is not UTF-8 or holds a zero byte, and a write
 * that fails leaves the file already there as it was.
 */
#include "catalogue/PoCatalogue.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Errors.h"
#include "common/NativePath.h"
#include "support/TestFiles.h"

namespace quorrin {
namespace {

using test::ReadFile;
using test::WriteFile;

const char kHeader[] =
    "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Only context, id and str are set; flags, references and the extracted comment keep their default
// values.
PoMessage Message(std::string context, std::string id, std::string str) {
  PoMessage message;
  message.context = std::move(context);
  message.id = std::move(id);
  message.str = std::move(str);
  return message;
}

// The sizes are asserted first, so indexing b stays in range. Messages are compared by position,
// so the reader must keep the order of the file.
void ExpectSameMessages(const PoCatalogue& a, const PoCatalogue& b) {
  ASSERT_EQ(a.messages.size(), b.messages.size());
  for (std::size_t i = 0; i < a.messages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a.messages[i].context, b.messages[i].context);
    EXPECT_EQ(a.messages[i].id, b.messages[i].id);
    EXPECT_EQ(a.messages[i].str, b.messages[i].str);
    EXPECT_EQ(a.messages[i].fuzzy, b.messages[i].fuzzy);
    EXPECT_EQ(a.messages[i].obsolete, b.messages[i].obsolete);
    EXPECT_EQ(a.messages[i].references, b.messages[i].references);
    EXPECT_EQ(a.messages[i].extracted_comment, b.messages[i].extracted_comment);
  }
}

TEST(PoCatalogue, WrittenTextsReadBackAsTheyWere) {
  test::TempDir dir;
  PoCatalogue catalogue;
  catalogue.header = "Content-Type: text/plain; charset=UTF-8\nX-Quorrin-Encoding: gbk\n";
  // Covers newline, quote, backslash, a trailing backslash, tab, CR, text outside ASCII, an empty
  // translation and a message that is only a newline.
  catalogue.messages = {
      Message("talk.txt:0", "two\nlines", "zwei\nZeilen"),
      Message("talk.txt:1", "say \"hi\" with a back\\slash\\", "sag \"hallo\" \\n"),
      Message("talk.txt:2", "tab\there \r end", ""),
      Message("ui.txt:0", "Привет", "こんにちは"),
      Message("ui.txt:1", "\n", "\n"),
  };
  catalogue.messages[0].references = {{"game/talk.txt", 3}};
  catalogue.messages[1].fuzzy = true;
  catalogue.messages[1].extracted_comment = "script string 2 of talk.txt";
  // kNoLine stands for a reference without a line number, and it must survive the round trip as
  // well.
  catalogue.messages[3].references = {{"game/menu.txt", 0}, {"no-line.txt", kNoLine}};
  const std::string path = dir / "out.po";
  WritePoCatalogue(path, catalogue);
  const PoCatalogue back = ReadPoCatalogue(path);
  ASSERT_TRUE(back.header);
  EXPECT_EQ(*back.header, *catalogue.header);
  ExpectSameMessages(back, catalogue);
  EXPECT_EQ(PoHeaderField(*back.header, "X-Quorrin-Encoding"), "gbk");
  // A field the header does not hold gives nullopt, not an empty string.
  EXPECT_EQ(PoHeaderField(*back.header, "Language"), std::nullopt);
  // The escapes are the PO ones, on the lines a PO editor shows.
  const std::string text = ReadFile(path);
  // On disk a quote becomes \" and a backslash becomes \\, as in C.
  EXPECT_NE(text.find("msgid \"say \\\"hi\\\" with a back\\\\slash\\\\\""), std::string::npos)
      << text;
  // A text with an inner newline is split after the "\n" into continuation lines, here "two\n" and
  // then "lines".
  EXPECT_NE(text.find("\"two\\n\"\n\"lines\""), std::string::npos) << text;
}

TEST(PoCatalogue, ReadsWhatEditorsWrite) {
  test::TempDir dir;
  // The continuation lines after msgid "" are joined, so "long " and "text" read as "long text".
  // The "#~" entry is still read as a message, with obsolete set and its context kept.
  WriteFile(dir / "in.po", std::string(kHeader) +
                               "# translator's note\n#, fuzzy\nmsgctxt \"a:0\"\nmsgid \"x\"\n"
                               "msgstr \"y\"\n\nmsgctxt \"a:1\"\nmsgid \"\"\n\"long \"\n\"text\"\n"
                               "msgstr \"\"\n\"lang\"\n\n#~ msgctxt \"a:2\"\n#~ msgid \"old\"\n"
                               "#~ msgstr \"alt\"\n");
  const PoCatalogue catalogue = ReadPoCatalogue(dir / "in.po");
  ASSERT_EQ(catalogue.messages.size(), 3u);
  EXPECT_TRUE(catalogue.messages[0].fuzzy);
  EXPECT_EQ(catalogue.messages[1].id, "long text");
  EXPECT_EQ(catalogue.messages[1].str, "lang");
  EXPECT_FALSE(catalogue.messages[1].fuzzy);
  EXPECT_TRUE(catalogue.messages[2].obsolete);
  EXPECT_EQ(catalogue.messages[2].context, "a:2");
}

TEST(PoCatalogue, NamesOutsideAsciiAreReadAndWritten) {
  test::TempDir dir;
  PoCatalogue catalogue;
  catalogue.header = "Content-Type: text/plain; charset=UTF-8\n";
  catalogue.messages = {Message("a:0", "x", "y")};
  for (const char* name : {"перевод.po", "翻訳.po"}) {
    SCOPED_TRACE(name);
    const std::string path = dir / name;
    WritePoCatalogue(path, catalogue);
    ExpectSameMessages(ReadPoCatalogue(path), catalogue);
  }
  // A damaged one is still named by its own path.
  const std::string broken = dir / "сломан.po";
  std::ofstream(NativePath(broken), std::ios::binary) << kHeader << "msgstr \"x\"\n";
  try {
    ReadPoCatalogue(broken);
    ADD_FAILURE() << "read";
  } catch (const Error& error) {
    const std::string text = error.what();
    EXPECT_EQ(text.rfind("Damaged catalogue: " + broken + ", line 5: ", 0), 0u) << text;
  }
}

TEST(PoCatalogue, DamagedCataloguesAreErrorsNamingFileAndLine) {
  const struct {
    const char* name;
    std::string text;
    const char* line;
  } cases[] = {
      {"unclosed string", std::string(kHeader) + "msgid \"open\nmsgstr \"\"\n", ", line 6"},
      {"msgstr alone", std::string(kHeader) + "msgstr \"x\"\n", ", line 5"},
      {"duplicate", std::string(kHeader) + "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n",
       ", line 8"},
      {"bad escape", std::string(kHeader) + "msgid \"a\\q\"\nmsgstr \"\"\n", ", line 5"},
      {"invalid UTF-8", std::string(kHeader) + "msgid \"\xFF\xFE\"\nmsgstr \"\"\n", ", line 5"},
      {"garbage", "\x01\x02 not a catalogue \"\n", ", line 1"},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir / "broken.po";
    WriteFile(path, c.text);
    try {
      ReadPoCatalogue(path);
      ADD_FAILURE() << "read";
    } catch (const Error& error) {
      const std::string text = error.what();
      EXPECT_EQ(text.rfind("Damaged catalogue: " + path + c.line + ": ", 0), 0u) << text;
    }
  }
  // Reading goes on working after a damaged catalogue.
  WriteFile(dir / "good.po", std::string(kHeader) + "msgid \"a\"\nmsgstr \"b\"\n");
  // Reading a valid file after all the failures checks that a failed read leaves no state behind
  // that breaks the next one.
  EXPECT_EQ(ReadPoCatalogue(dir / "good.po").messages.size(), 1u);
}

TEST(PoCatalogue, WhatIsNoFileIsNotOpened) {
  test::TempDir dir;
  std::filesystem::create_directories(dir / "folder.po");
  // An empty std::errc marks the folder case, which the catch below tells apart from a missing
  // file.
  const std::pair<std::string, std::errc> cases[] = {
      {dir / "missing.po", std::errc::no_such_file_or_directory}, {dir / "folder.po", {}}};
  for (const auto& [path, reason] : cases) {
    try {
      ReadPoCatalogue(path);
      ADD_FAILURE() << path;
    } catch (const Error& error) {
      // A folder is no regular file: the system has no error for that.
      if (reason == std::errc{})
        EXPECT_EQ(std::string(error.what()), CannotOpenFile(path) + ": Not a regular file.");
      else
        EXPECT_TRUE(test::IsFailureText(error.what(), CannotOpenFile(path), reason))
            << error.what();
    }
  }
}

// Texts the library would cut short or abort the process on are refused before it sees them.
TEST(PoCatalogue, TextsThatAreNotUtf8OrHoldZeroBytesAreNotWritten) {
  // Each case puts a byte that is not UTF-8, or an embedded zero, into one part: the header,
  // msgid, msgstr (a std::string of length 3) or msgctxt.
  test::TempDir dir;
  const struct {
    const char* name;
    PoCatalogue catalogue;
  } cases[] = {
      {"header", {std::string("Content-Type: text/plain; charset=UTF-8\nX-A: \xEE\n"), {}}},
      {"msgid", {std::nullopt, {Message("a:0", "caf\xE9", "")}}},
      {"msgstr with a zero byte", {std::nullopt, {Message("a:0", "a", std::string("b\0c", 3))}}},
      {"context", {std::nullopt, {Message("\xFF:0", "a", "b")}}},
  };
  for (const auto& c : cases) {
    // The file is reset to "old" before each case, so the check below shows the refusal came
    // before anything was written.
    WriteFile(dir / "out.po", "old");
    EXPECT_THROW(WritePoCatalogue(dir / "out.po", c.catalogue), Error) << c.name;
    EXPECT_EQ(ReadFile(dir / "out.po"), "old") << c.name;
  }
}

TEST(PoCatalogue, AFailedWriteLeavesTheOldCatalogue) {
  test::TempDir dir;
  WriteFile(dir / "out.po", "old");
  PoCatalogue catalogue;
  catalogue.messages = {Message("a:0", "x", "")};
  // A write into a folder that does not exist throws Error, and the catalogue already at
  // dir/out.po still reads "old".
  EXPECT_THROW(WritePoCatalogue(dir / "no/such/folder/out.po", catalogue), Error);
  EXPECT_EQ(ReadFile(dir / "out.po"), "old");
}

}  // namespace
}  // namespace quorrin
